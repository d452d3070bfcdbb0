// Common dialogs over Qt's file, colour, font and folder dialogs.
#include "CommonDialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "AppSettings.h"

namespace orv {

std::array<uint32_t, 16> CustomColors{};

namespace {
DialogRunner& Runner() {
    static DialogRunner runner;
    return runner;
}
int Run(QDialog& d) {
    return Runner() ? Runner()(d) : d.exec();
}

QColor ToQColor(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
uint32_t FromQColor(const QColor& c) {
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

// The extension a name typed without one gets: that of the chosen file type when the type names a
// single extension ("PNG (*.png)"), else the caller's default. Without this a name typed under
// "PNG" would be saved as the default type while the list showed PNG.
QString SuffixForFilter(const QString& nameFilter, const QString& defaultExtension) {
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open) return defaultExtension;
    const QStringList patterns =
        nameFilter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (patterns.size() != 1 || !patterns.front().startsWith(QLatin1String("*."))) return defaultExtension;
    const QString ext = patterns.front().mid(2);
    if (ext.isEmpty() || ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?')))
        return defaultExtension;
    // The caller's spelling wins where both name the same type ("*.TXT" with "txt").
    return ext.compare(defaultExtension, Qt::CaseInsensitive) == 0 ? defaultExtension : ext;
}

// A file dialog whose extension added on saving follows the chosen file type, also for the
// overwrite question the dialog asks on accepting.
class TypedFileDialog : public QFileDialog {
public:
    TypedFileDialog(QWidget* owner, const QString& title, QString defaultExtension)
        : QFileDialog(owner, title), defaultExtension_(std::move(defaultExtension)) {}
    void followChosenType() {
        if (acceptMode() == QFileDialog::AcceptSave)
            setDefaultSuffix(SuffixForFilter(selectedNameFilter(), defaultExtension_));
    }
    void accept() override {
        followChosenType();
        QFileDialog::accept();
    }

private:
    QString defaultExtension_;
};

QString FileDialog(QWidget* owner, const QString& initialFile, const QString& filterName,
                   const QString& filterPattern, const QString& title, const QString& defaultExtension,
                   bool save) {
    TypedFileDialog d(owner, title, defaultExtension);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The chosen file need not exist when opening: the caller reports a missing one.
    d.setFileMode(QFileDialog::AnyFile);
    QString patterns = filterPattern;
    patterns.replace(';', ' ');
    d.setNameFilter(filterName + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    d.setDefaultSuffix(defaultExtension);
    if (!initialFile.isEmpty()) d.selectFile(initialFile);
    d.followChosenType();
    QObject::connect(&d, &QFileDialog::filterSelected, &d, [&d] { d.followChosenType(); });
    if (Run(d) != QDialog::Accepted) return QString();
    d.followChosenType();
    const QStringList files = d.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

int PixelsPerInch() {
    if (QScreen* s = QGuiApplication::primaryScreen())
        return static_cast<int>(std::lround(s->logicalDotsPerInchY()));
    return 96;
}
}  // namespace

void SetDialogRunner(DialogRunner runner) {
    Runner() = std::move(runner);
}

QString OpenFileDialog(QWidget* owner, const QString& initialFile, const QString& filterName,
                       const QString& filterPattern, const QString& title, const QString& defaultExtension) {
    return FileDialog(owner, initialFile, filterName, filterPattern, title, defaultExtension, false);
}

QString SaveFileDialog(QWidget* owner, const QString& initialFile, const QString& filterName,
                       const QString& filterPattern, const QString& title, const QString& defaultExtension) {
    return FileDialog(owner, initialFile, filterName, filterPattern, title, defaultExtension, true);
}

uint32_t PickColor(QWidget* owner, uint32_t initial) {
    if (CustomColors[0] == 0)
        for (int k = 1; k <= 16; ++k) {
            const uint32_t g = uint32_t(16 * k - 1);
            CustomColors[size_t(k - 1)] = g | (g << 8) | (g << 16);
        }
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, ToQColor(CustomColors[size_t(i)]));
    QColorDialog d(ToQColor(initial), owner);
    d.setOption(QColorDialog::DontUseNativeDialog);
    const int result = Run(d);
    for (int i = 0; i < 16; ++i) CustomColors[size_t(i)] = FromQColor(QColorDialog::customColor(i));
    if (result != QDialog::Accepted) return initial;
    return FromQColor(d.currentColor());
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return 0;
    const double v = double(a) * double(b) / double(c);
    return static_cast<int32_t>(std::round(v));
}

int32_t FontHeightFromPoints(int32_t points, int32_t pixelsPerInch) {
    return -MulDiv(points, pixelsPerInch, 72);
}

int32_t PointsFromFontHeight(int32_t height, int32_t pixelsPerInch) {
    return -MulDiv(height, 72, pixelsPerInch);
}

void PickFont(QWidget* owner) {
    const int ppi = PixelsPerInch();
    QFont f(DrawFontName.left(31));
    f.setPixelSize(std::max(1, -FontHeightFromPoints(DrawFontSize, ppi)));
    f.setWeight(DrawFontBold ? QFont::Bold : QFont::Normal);
    f.setItalic(DrawFontItalic);
    QFontDialog d(f, owner);
    d.setOption(QFontDialog::DontUseNativeDialog);
    if (Run(d) != QDialog::Accepted) return;
    ApplyChosenFont(d.currentFont(), ppi);
}

void ApplyChosenFont(const QFont& chosen, int32_t pixelsPerInch) {
    DrawFontName = chosen.family().left(31);
    const int32_t height =
        chosen.pixelSize() > 0
            ? -chosen.pixelSize()
            : FontHeightFromPoints(static_cast<int32_t>(std::lround(chosen.pointSizeF())), pixelsPerInch);
    DrawFontSize = static_cast<int16_t>(PointsFromFontHeight(height, pixelsPerInch));
    DrawFontBold = chosen.weight() > 550;
    DrawFontItalic = chosen.italic();
}

QString BrowseFolder(QWidget* owner, const QString& title, int16_t flags) {
    QFileDialog d(owner, title);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly);
    (void)flags;  // the dialog style has no counterpart here
    if (Run(d) != QDialog::Accepted) return QString();
    const QStringList dirs = d.selectedFiles();
    return dirs.isEmpty() ? QString() : dirs.first().trimmed();
}

}  // namespace orv
