#include "Platform.h"

#include "HeadlessUiServices.h"
#include "system/LinuxSystemServices.h"

namespace ps {

namespace {

std::unique_ptr<UiServices>& uiSlot()
{
    static std::unique_ptr<UiServices> slot = std::make_unique<HeadlessUiServices>(
        qEnvironmentVariable("PRINTER_SETTINGS_DIALOG_LOG"));
    return slot;
}

std::unique_ptr<SystemServices>& systemSlot()
{
    static std::unique_ptr<SystemServices> slot = std::make_unique<LinuxSystemServices>();
    return slot;
}

} // namespace

UiServices& Platform::ui()
{
    return *uiSlot();
}

SystemServices& Platform::system()
{
    return *systemSlot();
}

std::unique_ptr<UiServices> Platform::setUi(std::unique_ptr<UiServices> ui)
{
    std::swap(uiSlot(), ui);
    return ui;
}

std::unique_ptr<SystemServices> Platform::setSystem(std::unique_ptr<SystemServices> system)
{
    std::swap(systemSlot(), system);
    return system;
}

} // namespace ps
