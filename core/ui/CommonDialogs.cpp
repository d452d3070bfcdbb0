// Common dialogs over Qt's file, colour, font and folder dialogs.
#include "CommonDialogs.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <memory>

#include "AppSettings.h"
#include "Paths.h"
#include "WindowRegistry.h"
#include "frmMain.h"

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
            setDefaultSuffix(SuffixForFilter(chosenFilter(), defaultExtension_));
    }
    // The chosen filter with its patterns: the list shows descriptions only, so the selected text
    // alone no longer names the extension.
    QString chosenFilter() const {
        const QStringList filters = nameFilters();
        if (const auto* combo = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            const int i = combo->currentIndex();
            if (i >= 0 && i < filters.size()) return filters.at(i);
        }
        const QString chosen = selectedNameFilter();
        for (const QString& f : filters)
            if (f == chosen || f.startsWith(chosen + QStringLiteral(" ("))) return f;
        return chosen;
    }
    void accept() override {
        followChosenType();
        QFileDialog::accept();
    }

private:
    QString defaultExtension_;
};

// Qt's own file dialog, sized from the font: the list's columns take the width of their widest
// usual entries (a file name of 32 characters, a size, a type of 22, a date and time), the places list
// its longest entry's, and the window room for both side by side.
void FitFileDialog(QFileDialog* d) {
    const QFontMetrics fm = d->fontMetrics();
    const int pad = fm.averageCharWidth() * 3;  // item margins, a sort mark
    int listWidth = 0;
    if (auto* tree = d->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const int icon = tree->iconSize().isValid() ? tree->iconSize().width() : fm.height();
        const QString date =
            QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(22, 58)), QLocale::ShortFormat);
        const int widths[] = {fm.averageCharWidth() * 32 + icon + pad,
                              fm.horizontalAdvance(QStringLiteral("1023.99 KiB")) + pad,
                              fm.averageCharWidth() * 22 + pad, fm.horizontalAdvance(date) + pad};
        QHeaderView* header = tree->header();
        for (int c = 0; c < std::min<int>(header->count(), 4); ++c) {
            header->setSectionResizeMode(c, QHeaderView::Interactive);
            const int width = std::max(widths[c], header->sectionSizeHint(c));
            header->resizeSection(c, width);
            listWidth += width;
        }
        header->setStretchLastSection(false);
    }
    int placesWidth = 0;
    if (auto* places = d->findChild<QListView*>(QStringLiteral("sidebar"))) {
        int widest = 0;
        if (QAbstractItemModel* m = places->model())
            for (int r = 0; r < m->rowCount(); ++r)
                widest = std::max(widest, fm.horizontalAdvance(m->index(r, 0).data().toString()));
        const int icon = places->iconSize().isValid() ? places->iconSize().width() : fm.height();
        placesWidth = widest + icon + pad;
        places->setMinimumWidth(placesWidth);
    }
    if (auto* splitter = d->findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({placesWidth, listWidth});
    QSize size(std::max(fm.averageCharWidth() * 90, placesWidth + listWidth + fm.averageCharWidth() * 8),
               fm.height() * 30);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    d->resize(size);
}

QFileDialog* NewFileDialog(QWidget* owner, const QString& initialFile, const QString& filterName,
                           const QString& filterPattern, const QString& title,
                           const QString& defaultExtension, bool save) {
    auto* d = new TypedFileDialog(owner, title, defaultExtension);
    d->setOption(QFileDialog::DontUseNativeDialog);
    // The filter's description alone, as its patterns are long. Set before the filter and the file:
    // setting it later applies the filter again, which gives the chosen name the filter's suffix.
    d->setOption(QFileDialog::HideNameFilterDetails);
    d->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The chosen file need not exist when opening: the caller reports a missing one.
    d->setFileMode(QFileDialog::AnyFile);
    QString patterns = filterPattern;
    patterns.replace(';', ' ');
    d->setNameFilter(filterName + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    d->setDefaultSuffix(defaultExtension);
    if (!initialFile.isEmpty()) d->selectFile(initialFile);
    d->followChosenType();
    QObject::connect(d, &QFileDialog::filterSelected, d, [d] { d->followChosenType(); });
    FitFileDialog(d);
    return d;
}

QString FileDialog(QWidget* owner, const QString& initialFile, const QString& filterName,
                   const QString& filterPattern, const QString& title, const QString& defaultExtension,
                   bool save) {
    std::unique_ptr<QFileDialog> d(
        NewFileDialog(owner, initialFile, filterName, filterPattern, title, defaultExtension, save));
    if (Run(*d) != QDialog::Accepted) return QString();
    static_cast<TypedFileDialog*>(d.get())->followChosenType();
    const QStringList files = d->selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QFileDialog* NewFolderDialog(QWidget* owner, const QString& title) {
    auto* d = new QFileDialog(owner, title);
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setFileMode(QFileDialog::Directory);
    d->setOption(QFileDialog::ShowDirsOnly);
    FitFileDialog(d);
    return d;
}

QColorDialog* NewColorDialog(QWidget* owner, uint32_t initial) {
    if (CustomColors[0] == 0)
        for (int k = 1; k <= 16; ++k) {
            const uint32_t g = uint32_t(16 * k - 1);
            CustomColors[size_t(k - 1)] = g | (g << 8) | (g << 16);
        }
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, ToQColor(CustomColors[size_t(i)]));
    auto* d = new QColorDialog(ToQColor(initial), owner);
    d->setOption(QColorDialog::DontUseNativeDialog);
    return d;
}

QWidget* MainWindowWidget() {
    return MainWindow();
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

QString ProposedSaveName(const QString& initialFile) {
    if (initialFile.trimmed().isEmpty()) return initialFile;
    const QFileInfo info(NormalizeStoredPath(initialFile));
    if (!info.isRelative() && !InProgramFolder(info.absoluteFilePath())) return initialFile;
    // The networks file's folder when it is the user's, else the current folder unless that is the
    // root or the program's, else home.
    QString folder = QDir::homePath();
    const QFileInfo net(NormalizeStoredPath(CurrentNetFile.trimmed()));
    const QString current = QDir::currentPath();
    if (!CurrentNetFile.trimmed().isEmpty() && net.isAbsolute() && !InProgramFolder(net.absoluteFilePath()) &&
        net.absoluteDir().exists())
        folder = net.absolutePath();
    else if (!QDir(current).isRoot() && !InProgramFolder(current))
        folder = current;
    return QDir::cleanPath(QDir(folder).filePath(info.isRelative() ? info.filePath() : info.fileName()));
}

QString SaveFileDialog(QWidget* owner, const QString& initialFile, const QString& filterName,
                       const QString& filterPattern, const QString& title, const QString& defaultExtension) {
    return FileDialog(owner, ProposedSaveName(initialFile), filterName, filterPattern, title, defaultExtension,
                      true);
}

uint32_t PickColor(QWidget* owner, uint32_t initial) {
    std::unique_ptr<QColorDialog> d(NewColorDialog(owner, initial));
    const int result = Run(*d);
    for (int i = 0; i < 16; ++i) CustomColors[size_t(i)] = FromQColor(QColorDialog::customColor(i));
    if (result != QDialog::Accepted) return initial;
    return FromQColor(d->currentColor());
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

namespace {
QFontDialog* NewFontDialog(QWidget* owner, int pixelsPerInch) {
    QFont f(DrawFontName.left(31));
    f.setPixelSize(std::max(1, -FontHeightFromPoints(DrawFontSize, pixelsPerInch)));
    f.setWeight(DrawFontBold ? QFont::Bold : QFont::Normal);
    f.setItalic(DrawFontItalic);
    auto* d = new QFontDialog(f, owner);
    d->setOption(QFontDialog::DontUseNativeDialog);
    // The family, style and size lists as wide as their longest entries.
    for (QListView* list : d->findChildren<QListView*>())
        list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                              list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) +
                              list->fontMetrics().averageCharWidth());
    return d;
}
}  // namespace

void PickFont(QWidget* owner) {
    const int ppi = PixelsPerInch();
    std::unique_ptr<QFontDialog> d(NewFontDialog(owner, ppi));
    if (Run(*d) != QDialog::Accepted) return;
    ApplyChosenFont(d->currentFont(), ppi);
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
    std::unique_ptr<QFileDialog> d(NewFolderDialog(owner, title));
    (void)flags;  // the dialog style has no counterpart here
    if (Run(*d) != QDialog::Accepted) return QString();
    const QStringList dirs = d->selectedFiles();
    return dirs.isEmpty() ? QString() : dirs.first().trimmed();
}

void RegisterCommonDialogWindows() {
    RegisterWindow(QStringLiteral("OpenFileDialog"), [] {
        return NewFileDialog(MainWindowWidget(), QString(),
                             QStringLiteral("Picture file (BMP JPEG GIF PNG TIFF)"),
                             QStringLiteral("*.bmp;*.jpg;*.jpeg;*.gif;*.png;*.tif;*.tiff"),
                             QStringLiteral("Open a picture"), QStringLiteral("bmp"), false);
    });
    RegisterWindow(QStringLiteral("SaveFileDialog"), [] {
        return NewFileDialog(MainWindowWidget(), QStringLiteral("New.map"), QStringLiteral("Map File (MAP)"),
                             QStringLiteral("*.map"), QStringLiteral("Save map"), QStringLiteral("map"),
                             true);
    });
    RegisterWindow(QStringLiteral("PickColor"), [] { return NewColorDialog(MainWindowWidget(), 0x0080FF); });
    RegisterWindow(QStringLiteral("PickFont"),
                   [] { return NewFontDialog(MainWindowWidget(), PixelsPerInch()); });
    RegisterWindow(QStringLiteral("BrowseFolder"), [] {
        return NewFolderDialog(MainWindowWidget(), QStringLiteral("Enter the path toward SRTM directory"));
    });
}

}  // namespace orv
