/*
 * Asks a USB printer for its status in two ways: an ioctl on an already open device file, and a
 * vendor control transfer through libusb. The second finds the device by the bus number and
 * address read from sysfs, and sets up and tears down its own libusb context on each call.
 */
#include "UsbControl.h"

#include "SystemLibraries.h"

#include <linux/lp.h>
#include <sys/ioctl.h>

namespace ps {

namespace {

constexpr unsigned kControlTimeoutMs = 1000;
constexpr int kMaxVendorBytes = 4096;

} // namespace

std::optional<uint8_t> KernelUsbControl::lptStatus(int fd)
{
    int status = 0;
    if (::ioctl(fd, LPGETSTATUS, &status) != 0)
        return std::nullopt;
    return uint8_t(status);
}

std::optional<QByteArray> KernelUsbControl::vendorStatus(const SysfsUsbPrinter& printer,
                                                         int maxBytes)
{
    // Bus number and address are -1 when sysfs did not give them, so there is no device to look
    // for.
    if (printer.busNumber < 0 || printer.deviceAddress < 0 || maxBytes <= 0)
        return std::nullopt;
    const auto loaded = LoadUsbLibrary();
    if (!loaded)
        return std::nullopt;
    const UsbLibrary* usb = *loaded;
    libusb_context* context = nullptr;
    if (usb->libusb_init(&context) != 0)
        return std::nullopt;
    std::optional<QByteArray> answer;
    libusb_device** list = nullptr;
    const ssize_t count = usb->libusb_get_device_list(context, &list);
    for (ssize_t i = 0; i < count; ++i) {
        if (usb->libusb_get_bus_number(list[i]) != printer.busNumber ||
            usb->libusb_get_device_address(list[i]) != printer.deviceAddress)
            continue;
        libusb_device_handle* handle = nullptr;
        if (usb->libusb_open(list[i], &handle) == 0) {
            // The cap of 4096 also keeps the size within the 16-bit length of a control transfer.
            QByteArray buffer(qMin(maxBytes, kMaxVendorBytes), '\0');
            const int got = usb->libusb_control_transfer(
                handle,
                uint8_t(LIBUSB_ENDPOINT_IN) | uint8_t(LIBUSB_REQUEST_TYPE_VENDOR) |
                    uint8_t(LIBUSB_RECIPIENT_INTERFACE),
                1, 0, uint16_t(printer.interfaceNumber),
                reinterpret_cast<unsigned char*>(buffer.data()), uint16_t(buffer.size()),
                kControlTimeoutMs);
            // A reply of zero bytes counts as an answer, an empty array; only a negative result
            // leaves it unset.
            if (got >= 0)
                answer = buffer.left(got);
            usb->libusb_close(handle);
        }
        // Bus number and address together identify one device, so the search ends here even if
        // opening failed.
        break;
    }
    // The list and its device references are released before the context they belong to.
    if (list)
        usb->libusb_free_device_list(list, 1);
    usb->libusb_exit(context);
    return answer;
}

} // namespace ps
