// Writes the print jobs the program carries: the nozzle-check pages of the ink-jet models and
// the deep-cleaning jobs. Every job is made here from our own patterns; docs/print-jobs.md
// describes the layout of each.
//   print_jobs OUTPUT_FOLDER
// Each job becomes a file named after its resource in OUTPUT_FOLDER.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstdio>

namespace {

constexpr char kEsc = '\x1B';
constexpr char kCr = '\x0D';
constexpr char kLf = '\x0A';
constexpr char kFf = '\x0C';
const QByteArray kFrameHead("\x1B\x1D\x1E", 3);
const QByteArray kFrameTail("\x1B\x1D\x1F", 3);

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    out.reserve(qsizetype(values.size()));
    for (int v : values)
        out.append(char(uint8_t(v)));
    return out;
}

QByteArray lowHigh(int value)
{
    return bytes({value & 0xFF, (value >> 8) & 0xFF});
}

// A printer command frame around the given instruction bytes.
QByteArray frame(const QByteArray& instruction)
{
    return kFrameHead + instruction + kFrameTail;
}

// The caption frame: 10 15, the text's length (low byte first), the text in the printer's
// resident font.
QByteArray captionFrame(const QByteArray& text)
{
    return frame(bytes({0x10, 0x15}) + lowHigh(int(text.size())) + text);
}

// The printer's own nozzle-check command.
QByteArray nozzleCheckFrame()
{
    return frame(bytes({0x10, 0x09, 0x81}));
}

// The printer's deep-cleaning command.
QByteArray deepCleanFrame()
{
    return frame(bytes({0x10, 0x02}));
}

// `text` centred in a field of `width` blanks.
QByteArray centred(const QByteArray& text, int width)
{
    const int left = (width - int(text.size())) / 2;
    QByteArray out(left, ' ');
    out += text;
    out += QByteArray(width - int(out.size()), ' ');
    return out;
}

// ---- ESC/P nozzle-check pages -------------------------------------------------------------

// 24-pin bit image at 180 dpi in both directions (ESC * 39): three bytes per column, the top
// pin in the high bit of the first byte.
constexpr int kGraphicsMode = 39;
constexpr int kPins = 24;
constexpr int kColumns = 1440;     // 8 inches
constexpr int kLeftPosition = 15;  // 1/4 inch, in 1/60 inch (ESC $)
constexpr int kDashStep = 8;       // columns from one nozzle's dash to the next one's
constexpr int kDashLength = 6;

struct Ink {
    const char* label;
    int colour;  // ESC r colour: 0 black, 1 magenta, 2 cyan, 4 yellow
    bool light;  // the light ink of that colour, chosen with ESC ( r
};

struct NozzleJob {
    const char* resource;
    QList<Ink> inks;
    int checkBands;    // staircase bands per ink
    int blockBands;    // solid block bands per ink
    bool titleFrame;   // a caption frame above the pattern
    bool closingFrame; // a caption frame below it
    const char* title;
};

// One band in which every nozzle of a 24-nozzle row prints its own short dash; the dashes
// climb from the top nozzle to the bottom one, so a missing dash names a blocked nozzle.
// Odd bands are shifted by half a step to stagger the rows.
QByteArray staircaseColumns(int band)
{
    QByteArray data(kColumns * 3, '\0');
    const int shift = (band % 2) * (kDashStep / 2);
    for (int x = 0; x < kColumns; ++x) {
        const int at = x + shift;
        if (at % kDashStep >= kDashLength)
            continue;
        const int nozzle = (at / kDashStep) % kPins;
        data[x * 3 + nozzle / 8] = char(uint8_t(0x80 >> (nozzle % 8)));
    }
    return data;
}

// Solid blocks of 96 columns with gaps of 24; every other band is a 50 % tint.
QByteArray blockColumns(int band)
{
    QByteArray data(kColumns * 3, '\0');
    for (int x = 0; x < kColumns; ++x) {
        if (x % 120 >= 96)
            continue;
        const char fill = band % 2 == 0 ? char(0xFF) : (x % 2 == 0 ? char(0xAA) : char(0x55));
        data[x * 3] = data[x * 3 + 1] = data[x * 3 + 2] = fill;
    }
    return data;
}

QByteArray selectInk(const Ink& ink)
{
    if (ink.light) // ESC ( r 02 00 density colour
        return QByteArray(1, kEsc) + bytes({'(', 'r', 0x02, 0x00, 0x01, ink.colour});
    return QByteArray(1, kEsc) + bytes({'r', ink.colour});
}

// Carriage return to the left edge of the pattern.
QByteArray toLeftEdge()
{
    return QByteArray(1, kCr) + kEsc + '$' + lowHigh(kLeftPosition);
}

QByteArray graphicsBand(const QByteArray& columns)
{
    return toLeftEdge() + kEsc + '*' + char(kGraphicsMode) + lowHigh(kColumns) + columns + kCr
           + kLf;
}

QByteArray feed(int n180)
{
    return QByteArray(1, kEsc) + 'J' + char(uint8_t(n180));
}

QByteArray nozzleCheckJob(const NozzleJob& job)
{
    QByteArray out;
    out += QByteArray(1, kEsc) + '@';                                      // reset
    out += QByteArray(1, kEsc) + bytes({'(', 'U', 0x01, 0x00, 0x0A});      // unit 1/360 inch
    out += QByteArray(1, kEsc) + bytes({'(', 'C', 0x02, 0x00}) + lowHigh(4209); // A4 length
    out += QByteArray(1, kEsc) + bytes({'(', 'c', 0x04, 0x00}) + lowHigh(180) + lowHigh(4029);
    out += QByteArray(1, kEsc) + bytes({'U', 0x01});                       // one direction
    out += QByteArray(1, kEsc) + bytes({'3', kPins});                      // 24/180 inch lines
    if (job.titleFrame) {
        out += captionFrame(centred(job.title, 76));
        out += QByteArray(1, kCr) + feed(60);
    }
    for (const Ink& ink : job.inks) {
        out += selectInk(ink);
        out += toLeftEdge() + ink.label + kCr + kLf;
        for (int band = 0; band < job.checkBands; ++band)
            out += graphicsBand(staircaseColumns(band));
        out += feed(30);
        for (int band = 0; band < job.blockBands; ++band)
            out += graphicsBand(blockColumns(band));
        out += feed(60);
    }
    if (job.closingFrame)
        out += captionFrame(centred("EACH SHORT LINE IS ONE NOZZLE - A GAP SHOWS A BLOCKED NOZZLE",
                                    76));
    out += QByteArray(1, kEsc) + bytes({'r', 0}); // back to black
    out += kFf;
    out += QByteArray(1, kEsc) + '@';
    return out;
}

// The printer prints its own nozzle check, then our caption under it.
QByteArray shortNozzleCheckJob()
{
    QByteArray out = nozzleCheckFrame();
    out += QByteArray(1, kCr) + feed(0xD0);
    out += captionFrame(centred("PRINT HEAD NOZZLE CHECK", 76));
    out += QByteArray(1, kCr) + feed(0x10);
    out += kFf;
    out += QByteArray(1, kEsc) + '@';
    return out;
}

// ---- PCL deep-cleaning jobs ---------------------------------------------------------------

constexpr int kPclDotsPerRow = 2400; // 8 inches at 300 dpi
constexpr int kPclRowBytes = kPclDotsPerRow / 8;

QByteArray pcl(const char* command)
{
    return QByteArray(1, kEsc) + command;
}

QByteArray pclRow(const QByteArray& plane, bool last)
{
    return pcl("*b") + QByteArray::number(plane.size()) + (last ? 'W' : 'V') + plane;
}

// After the printer's deep cleaning, a purge page runs every nozzle: with `planes` 1 a black
// bar across the page, with 4 (K, C, M, Y) four bars side by side, one per ink.
QByteArray deepCleanJob(const char* title, int planes, int rows)
{
    QByteArray out;
    out += pcl("E");                           // reset
    out += pcl("&l26A") + pcl("&l0O") + pcl("&l0E"); // A4, portrait, no top margin
    out += pcl("&a0L");                        // left margin at column 0
    out += deepCleanFrame();
    out += pcl("*p0x150Y") + title + kCr + kLf; // caption in the resident font
    out += pcl("*t300R");                      // 300 dpi raster
    out += pcl("*r") + QByteArray::number(planes == 4 ? -4 : 1) + 'U';
    out += pcl("*r") + QByteArray::number(kPclDotsPerRow) + 'S';
    out += pcl("*p0x300Y");
    out += pcl("*b0M");                        // rows unencoded
    out += pcl("*r1A");                        // start raster at the cursor
    for (int row = 0; row < rows; ++row) {
        for (int plane = 0; plane < planes; ++plane) {
            QByteArray bits(kPclRowBytes, '\0');
            const int from = planes == 1 ? 0 : plane * kPclRowBytes / planes;
            const int to = planes == 1 ? kPclRowBytes : (plane + 1) * kPclRowBytes / planes;
            for (int i = from; i < to; ++i)
                bits[i] = char(0xFF);
            out += pclRow(bits, plane == planes - 1);
        }
    }
    out += pcl("*rC");                         // end raster
    out += kFf;
    out += pcl("E");
    return out;
}

// ---- Output -------------------------------------------------------------------------------

struct Output {
    const char* resource;
    QByteArray data;
    int frames; // command frames the job carries
};

bool write(const QString& folder, const Output& job)
{
    // Graphics and raster bytes must never look like a command frame to the printer.
    if (job.data.count(kFrameHead) != job.frames || job.data.count(kFrameTail) != job.frames) {
        std::fprintf(stderr, "print_jobs: %s holds stray frame bytes\n", job.resource);
        return false;
    }
    QFile file(folder + u'/' + QString::fromLatin1(job.resource));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(job.data) != job.data.size()) {
        std::fprintf(stderr, "print_jobs: cannot write %s\n", job.resource);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: print_jobs OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "print_jobs: cannot create %s\n", argv[1]);
        return 1;
    }

    const Ink black{"BLACK", 0, false};
    const Ink cyan{"CYAN", 2, false};
    const Ink magenta{"MAGENTA", 1, false};
    const Ink yellow{"YELLOW", 4, false};
    const Ink lightCyan{"LIGHT CYAN", 2, true};
    const Ink lightMagenta{"LIGHT MAGENTA", 1, true};
    const QList<Ink> kcmy{black, cyan, magenta, yellow};

    const NozzleJob nozzleJobs[] = {
        {"HOLECHECK3C10", kcmy, 8, 2, false, false, ""},
        {"HOLECHECK3C10_2", kcmy, 3, 1, true, true, "NOZZLE CHECK"},
        {"HOLECHECKQW", kcmy, 10, 2, false, false, ""},
        {"HOLECHECK3C17", kcmy, 5, 1, false, false, ""},
        {"HOLECHECK3C13", {black, cyan, magenta, yellow, lightCyan, lightMagenta}, 6, 1, true,
         false, "NOZZLE CHECK - SIX INKS"},
    };

    QList<Output> outputs;
    for (const NozzleJob& job : nozzleJobs)
        outputs.append({job.resource, nozzleCheckJob(job),
                        int(job.titleFrame) + int(job.closingFrame)});
    const QByteArray shortJob = shortNozzleCheckJob();
    if (shortJob.size() != 106) {
        std::fprintf(stderr, "print_jobs: the short nozzle-check job must be 106 bytes\n");
        return 1;
    }
    outputs.append({"HOLECHECK3C18", shortJob, 2});
    outputs.append({"INK_DEEPCLEAN_3C12_BG", deepCleanJob("DEEP CLEANING - BLACK", 1, 54), 1});
    outputs.append(
        {"INK_DEEPCLEAN_3C12_KCMY", deepCleanJob("DEEP CLEANING - BLACK AND COLOUR", 4, 34), 1});

    for (const Output& job : outputs)
        if (!write(folder, job))
            return 1;
    return 0;
}
