// The merge-pictures window.
#include "frmMerge.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <cmath>

#include "AppSettings.h"
#include "CommonDialogs.h"
#include "MsgBox.h"
#include "Settings.h"
#include "Utilities.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {

namespace {

// Holds the function that stands in for exec() when the merge window is shown. The static is built
// on first use, so it can be set from any other start-up code, and it stays empty until
// SetMergeDialogRunner fills it.
std::function<int(frmMerge&)>& Runner() {
    static std::function<int(frmMerge&)> runner;
    return runner;
}

// Indexed by the source number, 1 to 10; entry 0 is a filler because sources count from one. The
// same number makes up the hundreds of MergeSource and the end of the "MergeCon " and "MergeBri "
// keys, so moving an entry would change what stored settings mean. The order on screen comes from
// kSourceOrder instead.
const char* const kSourceCaptions[11] = {"",
                                         "Internet MapQuest",
                                         "Internet MapPoint",
                                         "Internet Toporama - Canada",
                                         "Internet Terraserver - USA",
                                         "Another picture",
                                         "Quo Vadis picture",
                                         "Internet Tiger - USA",
                                         "Land Cover",
                                         "ADRG - CADRG",
                                         "Internet LANDSAT - World"};
// Indexed by the same source numbers as kSourceCaptions; the two tables must stay in step.
const char* const kFrameCaptions[11] = {"",
                                        "MapQuest",
                                        "MapPoint selection",
                                        "Toporama selection",
                                        "Terraserver selection",
                                        "Source picture",
                                        "Quo Vadis file selection",
                                        "Tiger Map",
                                        "Land Cover",
                                        "ARC Digitized Raster Graphics",
                                        "LANDSAT (NASA)"};
// Top to bottom in the "Source" frame.
const int kSourceOrder[10] = {5, 10, 4, 7, 3, 8, 9, 2, 1, 6};

// The sources fetched from a server.
bool IsOnlineSource(int k) {
    // Decides only the wording: a source that is not available is explained by its missing server
    // if listed here, otherwise by a general refusal.
    return k == 1 || k == 2 || k == 3 || k == 4 || k == 7 || k == 10;
}

// Pads with a zero to two digits for the setting keys: 3 gives "MergeCon 03", 10 gives "MergeCon
// 10".
QString TwoDigits(int i) {
    return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}

// Reads a whole number from the settings, with the fallback for a missing or empty entry. The
// value is rounded and held to the 16-bit range before the cast, since converting a double outside
// that range is undefined: a stored 70000 comes back as 32767.
int16_t WholeSetting(const QString& key, int16_t fallback) {
    const QString text = ReadSetting(key, QString());
    if (text.isEmpty()) return fallback;
    const double v = PointNumber(text);
    return int16_t(std::clamp<double>(std::nearbyint(v), INT16_MIN, INT16_MAX));
}

// Makes a radio button that Qt does not group with its siblings, so a set may show none chosen and
// code may uncheck any of them. The price is that a click on a checked button unchecks it;
// SourceClick, ModeClick and ResolutionClick therefore set the state of the whole set again after
// a click.
QRadioButton* Option(const QString& caption, QWidget* parent) {
    auto* b = new QRadioButton(caption, parent);
    b->setAutoExclusive(false);
    return b;
}

}  // namespace

// Seven significant digits hide the float's binary tail: 1.3f widens to 1.29999995..., yet is
// stored as "1.3".
QString MergeFactorText(float value) {
    // Stored with '.' whatever the locale, so that any copy of the program reads it back.
    return QString::number(double(value), 'g', 7);
}

// Reads what MergeFactorText writes and also takes a decimal comma, so "1,5" gives 1.5. Empty
// text, text without a leading number and a value that is not finite all give the fallback. The
// range is not checked here: SourceClick fits the factors to the bars when a source is shown.
float ReadMergeFactor(const QString& text, float fallback) {
    QString t = text.trimmed();
    if (t.isEmpty()) return fallback;
    CommaToDot(t);
    const std::optional<double> v = LeadingPointNumber(t);
    if (!v || !std::isfinite(*v)) return fallback;
    return float(*v);
}

// The runner receives a window already filled by load() and takes the place of exec(), so it has
// to press the buttons or end the dialog itself. An empty function brings exec() back.
void SetMergeDialogRunner(std::function<int(frmMerge&)> runner) {
    Runner() = std::move(runner);
}

// Builds every widget first and calls load() last, because load() checks buttons, fills the list
// and moves the bars through the connections made here.
frmMerge::frmMerge(QWidget* owner) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // A factor of 1 is the start value for all sources; load() replaces it only when the active
    // picture can take a merge.
    SourceContrast.fill(1);
    SourceBrightness.fill(1);

    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    top->addLayout(left);

    // "Source" with its ten options.
    auto* sourceBox = new QGroupBox(QStringLiteral("Source"), this);
    auto* sourceLayout = new QVBoxLayout(sourceBox);
    for (int k : kSourceOrder) {
        sourceOptions[size_t(k)] = Option(QString::fromLatin1(kSourceCaptions[k]), sourceBox);
        sourceLayout->addWidget(sourceOptions[size_t(k)]);
        // The clicked signal comes from a press and not from setChecked, so SourceClick can check
        // and uncheck these buttons without being called again.
        connect(sourceOptions[size_t(k)], &QRadioButton::clicked, this, [this, k] { SourceClick(k); });
        // A source whose routine is not part of the program, or whose server is not set, cannot be chosen.
        sourceOptions[size_t(k)]->setEnabled(MergeSourceAvailable(int16_t(k)));
        if (!MergeSourceAvailable(int16_t(k)) && IsOnlineSource(k))
            sourceOptions[size_t(k)]->setToolTip(QStringLiteral("No server is set for this source."));
    }
    left->addWidget(sourceBox);

    // "Operation ".
    auto* modeBox = new QGroupBox(QStringLiteral("Operation "), this);
    auto* modeLayout = new QHBoxLayout(modeBox);
    const char* const modes[4] = {"Copy", "Add", "Multiply", "Bitwise"};
    for (int i = 0; i < 4; ++i) {
        modeOptions[size_t(i)] = Option(QString::fromLatin1(modes[i]), modeBox);
        modeLayout->addWidget(modeOptions[size_t(i)]);
        connect(modeOptions[size_t(i)], &QRadioButton::clicked, this, [this, i] { ModeClick(i); });
    }
    left->addWidget(modeBox);

    auto* right = new QVBoxLayout;
    top->addLayout(right);
    auto* frames = new QWidget(this);
    auto* stack = new QStackedLayout(frames);
    // With StackAll the layout keeps the frames on one spot but does not choose which is seen;
    // SourceClick does that by showing one and hiding the rest.
    stack->setStackingMode(QStackedLayout::StackAll);
    for (int k = 1; k <= 10; ++k) {
        auto* f = new QGroupBox(QString::fromLatin1(kFrameCaptions[k]), frames);
        sourceFrames[size_t(k)] = f;
        stack->addWidget(f);
        // Hidden after addWidget, not before, because the layout shows its first page when it is
        // added.
        f->setVisible(false);
        auto* v = new QVBoxLayout(f);
        if (k == 2) {
            const char* const regions[3] = {"North America", "Europe", "The World"};
            for (int i = 0; i < 3; ++i) {
                mapPointRegions[size_t(i)] = Option(QString::fromLatin1(regions[i]), f);
                v->addWidget(mapPointRegions[size_t(i)]);
                // A click inside a frame is coded as the source number times 100 plus the option:
                // 201 is source 2 with option 1, "Europe". SourceClick takes the code apart again.
                connect(mapPointRegions[size_t(i)], &QRadioButton::clicked, this, [this, i] { SourceClick(200 + i); });
            }
        } else if (k == 3) {
            const char* const products[3] = {"Orthoimage", "BNDT 50K", "BNDT 250K"};
            for (int i = 0; i < 3; ++i) {
                toporamaProducts[size_t(i)] = Option(QString::fromLatin1(products[i]), f);
                v->addWidget(toporamaProducts[size_t(i)]);
                connect(toporamaProducts[size_t(i)], &QRadioButton::clicked, this, [this, i] { SourceClick(300 + i); });
            }
        } else if (k == 4) {
            const char* const themes[3] = {"Aerial color photo", "Aerial photo B and W", "Topo Map"};
            for (int i = 0; i < 3; ++i) {
                terraserverThemes[size_t(i)] = Option(QString::fromLatin1(themes[i]), f);
                v->addWidget(terraserverThemes[size_t(i)]);
                // Source 4 keeps two choices in one option: the tens are the theme and the units
                // the resolution. The theme buttons send 400, 410 and 420, so their units are free
                // for the resolution, which ResolutionClick sets.
                connect(terraserverThemes[size_t(i)], &QRadioButton::clicked, this,
                        [this, i] { SourceClick(400 + 10 * i); });
            }
            auto* res = new QGroupBox(QStringLiteral("Resolution"), f);
            auto* g = new QGridLayout(res);
            const char* const names[6] = {"1m", "2m", "4m", "8m", "16m", "32m"};
            for (int i = 0; i < 6; ++i) {
                resolutions[size_t(i)] = Option(QString::fromLatin1(names[i]), res);
                g->addWidget(resolutions[size_t(i)], i / 3, i % 3);
                connect(resolutions[size_t(i)], &QRadioButton::clicked, this, [this, i] { ResolutionClick(i); });
            }
            v->addWidget(res);
        } else if (k == 5) {
            sourcePictureList = new QComboBox(f);
            v->addWidget(sourcePictureList);
        } else if (k == 6) {
            quoBrowse = new QPushButton(QStringLiteral("Browse"), f);
            quoFileLabel = new QLabel(f);
            v->addWidget(quoBrowse);
            v->addWidget(quoFileLabel);
            connect(quoBrowse, &QPushButton::clicked, this, [this] {
                const QString f = OpenFileDialog(this, quoFileLabel->text(), QStringLiteral("Quo Vadis map (GIF PNG)"),
                                                 QStringLiteral("*.gif;*.png"),
                                                 QStringLiteral("Open a Quo Vadis map picture"), QStringLiteral("gif"));
                if (f.isEmpty()) return;
                // The full path is kept here while the label shows only the file name. It takes
                // effect at once, not on Apply, so saveSettings stores it even if the window is
                // then cancelled. An empty answer from the dialog leaves the earlier choice
                // standing.
                Quovadis = f;
                quoFileLabel->setText(FileNamePart(f));
            });
        } else if (k == 8) {
            landCoverBrowse = new QPushButton(QStringLiteral("Browse"), f);
            landCoverFileLabel = new QLabel(f);
            drawLegendCheck = new QCheckBox(QStringLiteral("Draw legend"), f);
            legendFrame = new QGroupBox(QStringLiteral("Legend position"), f);
            auto* g = new QGridLayout(legendFrame);
            // Corners: 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left.
            const int rows[5] = {0, 0, 0, 1, 1}, cols[5] = {0, 0, 1, 1, 0};
            // These four buttons are plain radio buttons, so the group keeps exactly one of them
            // chosen once one is checked, with no click handler needed.
            auto* group = new QButtonGroup(legendFrame);
            for (int i = 1; i <= 4; ++i) {
                legendCorners[size_t(i)] = new QRadioButton(legendFrame);
                legendCorners[size_t(i)]->setAccessibleName(QStringLiteral("Legend corner %1").arg(i));
                group->addButton(legendCorners[size_t(i)], i);
                g->addWidget(legendCorners[size_t(i)], rows[i], cols[i], cols[i] ? Qt::AlignRight : Qt::AlignLeft);
            }
            legendFrame->setVisible(false);
            v->addWidget(landCoverBrowse);
            v->addWidget(landCoverFileLabel);
            v->addWidget(drawLegendCheck);
            v->addWidget(legendFrame);
            // The toggled signal also follows setChecked, so the corners appear when load() ticks
            // the box for a stored legend.
            connect(drawLegendCheck, &QCheckBox::toggled, legendFrame, &QWidget::setVisible);
            connect(landCoverBrowse, &QPushButton::clicked, this, [this] {
                const QString f = OpenFileDialog(this, landCoverFileLabel->text(),
                                                 QStringLiteral("Land Cover File (IMG)"), QStringLiteral("*.img"),
                                                 QStringLiteral("Open a Land Cover File"), QStringLiteral("img"));
                if (f.isEmpty()) return;
                // As with the Quo Vadis file, the choice holds from this moment and outlives a
                // Cancel.
                LandCoverFile = f;
                landCoverFileLabel->setText(FileNamePart(f));
            });
        } else if (k == 9) {
            v->addWidget(new QLabel(QStringLiteral("Military standard"), f));
            v->addWidget(new QLabel(QStringLiteral("ADRG drive/path"), f));
            adrgFolderEdit = new QLineEdit(f);
            adrgBrowse = new QPushButton(QStringLiteral("Browse"), f);
            compressedCheck = new QCheckBox(QStringLiteral("Compressed (CADRG)"), f);
            v->addWidget(adrgFolderEdit);
            v->addWidget(adrgBrowse);
            v->addWidget(compressedCheck);
            connect(adrgBrowse, &QPushButton::clicked, this, [this] {
                const QString d = BrowseFolder(this, QStringLiteral("Enter path toward ADRG directory"), 0);
                // Only the edit field changes here; AdrgDrive takes the text in ApplyClick, so
                // Cancel drops the new folder.
                if (!d.isEmpty()) adrgFolderEdit->setText(d);
            });
        }
        if (k == 1 || k == 2) v->addWidget(new QLabel(QStringLiteral("Personnal use"), f));
        if (k == 3 || k == 4 || k == 7 || k == 10) v->addWidget(new QLabel(QStringLiteral("Public domain"), f));
        v->addStretch();
    }
    right->addWidget(frames);

    contrastLabel = new QLabel(QStringLiteral("Contrast=1"), this);
    contrastBar = new QScrollBar(Qt::Horizontal, this);
    // The bar counts tenths, so 0 to 100 stands for a contrast of 0 to 10, and the start value 10
    // is a factor of 1. Range and value are set before the signal is connected, so they write
    // nothing into the factors.
    contrastBar->setRange(0, 100);
    contrastBar->setValue(10);
    brightnessLabel = new QLabel(QStringLiteral("Brightness=1"), this);
    brightnessBar = new QScrollBar(Qt::Horizontal, this);
    // The bar counts twentieths: 0 to 50 is a brightness of 0 to 2.5, and 20 is a factor of 1.
    brightnessBar->setRange(0, 50);
    brightnessBar->setValue(20);
    right->addWidget(contrastLabel);
    right->addWidget(contrastBar);
    right->addWidget(brightnessLabel);
    right->addWidget(brightnessBar);
    // The factor goes to whichever source is current: with source 7 shown, moving the bar to 25
    // stores 2.5 in SourceContrast[7]. SourceIndex must therefore already name the new source when
    // code moves the bar.
    connect(contrastBar, &QScrollBar::valueChanged, this, [this](int v) {
        SourceContrast[size_t(SourceIndex)] = float(v) / 10;
        contrastLabel->setText(QStringLiteral("Contrast=") + QString::number(double(float(v) / 10)));
    });
    connect(brightnessBar, &QScrollBar::valueChanged, this, [this](int v) {
        SourceBrightness[size_t(SourceIndex)] = float(v) / 20;
        brightnessLabel->setText(QStringLiteral("Brightness=") + QString::number(double(float(v) / 20)));
    });

    auto* buttons = new QHBoxLayout;
    resetButton = new QPushButton(QStringLiteral("Reset"), this);
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(resetButton);
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);
    right->addLayout(buttons);
    connect(resetButton, &QPushButton::clicked, this, [this] { ResetClick(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    load();
}

// Fills the window from the settings and the open pictures. The order matters: the picture list
// comes before the search for a source that can run, because CanRun looks at it, and SourceClick
// comes after that search, because it shows the source found.
void frmMerge::load() {
    loading_ = true;
    RestoreMainWindow();
    TargetWindow = ActivePicture();
    if (TargetWindow && (TargetWindow->Pictype == PicMap || TargetWindow->Pictype == PicCalibrated)) {
        settingsRead_ = true;
        // The fallback 5 lies outside the four operations 0 to 3, so a mode never stored is
        // recognised further down and becomes 1, "Add".
        MergeMode = WholeSetting(QStringLiteral("MergeMode"), 5);
        MergeSource = WholeSetting(QStringLiteral("MergeSource"), 0);
        // The stored number is source times 100 plus option: 413 is source 4 with option 13. With
        // nothing stored, 0 / 100 gives 0, which is raised to source 1. The limits also keep the
        // array indexes below in range.
        SourceIndex = Max<int16_t>(1, Min<int16_t>(10, int16_t(MergeSource / 100)));
        for (int i = 1; i <= 10; ++i) {
            SourceContrast[size_t(i)] = ReadMergeFactor(ReadSetting(QStringLiteral("MergeCon ") + TwoDigits(i), {}), 1);
            SourceBrightness[size_t(i)] = ReadMergeFactor(ReadSetting(QStringLiteral("MergeBri ") + TwoDigits(i), {}), 1);
        }
        SourceOption.fill(0);
        // Only the stored source has its option restored; the others start at 0. A negative
        // remainder from a damaged setting becomes 0.
        SourceOption[size_t(SourceIndex)] = Max<int16_t>(0, Min<int16_t>(99, int16_t(MergeSource % 100)));
        Quovadis = ReadSetting(QStringLiteral("Quovadis"), QString());
        quoFileLabel->setText(FileNamePart(Quovadis));
        landCoverFileLabel->setText(FileNamePart(LandCoverFile));
        // 0 means no legend and 1 to 4 a corner; the limit keeps the value a valid index into
        // legendCorners.
        LandCoverLegend = Max<int16_t>(0, Min<int16_t>(4, ReadSettingLocale16(QStringLiteral("LandCoverLegend"), 0)));
        CADRG = ReadSettingLocale16(QStringLiteral("CADRG"), 0);
        if (CADRG == 1) compressedCheck->setChecked(true);
        if (LandCoverLegend > 0) {
            drawLegendCheck->setChecked(true);
            legendCorners[size_t(LandCoverLegend)]->setChecked(true);
        } else {
            // A corner is chosen even without a legend, so ticking "Draw legend" later has a
            // position to use.
            legendCorners[1]->setChecked(true);
        }
        for (frmPic* w : PictureWindows()) {
            if (w == TargetWindow || (w->Pictype != PicMap && w->Pictype != PicCalibrated)) continue;
            // The pointer and the list row are added together, so row n of the box is
            // SourcePictures[n]; ApplyClick relies on this. The target itself is left out, as are
            // pictures that are neither map nor calibrated.
            SourcePictures.emplace_back(w);
            sourcePictureList->addItem(FileNamePart(w->filename));
        }
        if (sourcePictureList->count() > 0) sourcePictureList->setCurrentIndex(0);
        // "Another picture" needs another map picture to take from.
        if (SourcePictures.empty()) {
            // CanRun reads the disabled state as well, so the search below passes over this
            // source.
            sourceOptions[SourceAnotherPicture]->setEnabled(false);
            sourceOptions[SourceAnotherPicture]->setToolTip(QStringLiteral("No other map picture is open."));
        }
        // The window opens on a source that can run: a stored source that cannot (its server is no
        // longer set) gives way to the first one of the list that can.
        if (!CanRun(SourceIndex)) {
            // Searched in screen order, so the topmost usable source wins. If none can run,
            // SourceIndex stays as it was and ApplyClick refuses with the reason from WhyNot.
            for (int k : kSourceOrder) {
                if (!CanRun(int16_t(k))) continue;
                SourceIndex = int16_t(k);
                SourceOption[size_t(SourceIndex)] = 0;
                break;
            }
        }
        // An operation is always shown chosen: "Add" averages, as the warp does for a mode never stored.
        if (MergeMode < 0 || MergeMode > 3) MergeMode = 1;
        modeOptions[size_t(MergeMode)]->setChecked(true);
        sourceOptions[size_t(SourceIndex)]->setChecked(true);
        // Called by hand because setChecked sends no clicked signal; this shows the source's frame
        // and sets both bars.
        SourceClick(SourceIndex);
        if (SourceIndex == 4) {
            // A stored resolution index the window does not offer (6 to 9) checks none.
            if (SourceOption[4] % 10 < 6) resolutions[size_t(SourceOption[4] % 10)]->setChecked(true);
            // For option 13 the units, 3, have just checked "8m", and the tens, 1, check "Aerial
            // photo B and W" here. A stored theme above 2 checks none.
            const int theme = SourceOption[4] / 10;
            if (theme >= 0 && theme <= 2) terraserverThemes[size_t(theme)]->setChecked(true);
        } else if (SourceIndex == 2 && SourceOption[2] <= 2) {
            mapPointRegions[size_t(SourceOption[2])]->setChecked(true);
        } else if (SourceIndex == 3 && SourceOption[3] <= 2) {
            toporamaProducts[size_t(SourceOption[3])]->setChecked(true);
        }
        setWindowTitle(QStringLiteral("Merge pictures over ") + TargetWindow->caption());
    } else {
        // Without a target ApplyClick runs no merge, and since settingsRead_ was not set on this
        // path, closing the window does not overwrite the stored settings with start values.
        TargetWindow = nullptr;
        setWindowTitle(QStringLiteral("Merge pictures"));
    }
    adrgFolderEdit->setText(AdrgDrive.trimmed());
    adrgFolderEdit->selectAll();
    loading_ = false;
}

// Tells whether the source can be offered, not whether its file is chosen: Quo Vadis passes here
// without a file, and WhyNot asks for one on Apply. The range test must come first, as it guards
// the array index after it.
bool frmMerge::CanRun(int16_t source) const {
    if (source < 1 || source > 10 || !sourceOptions[size_t(source)]->isEnabled()) return false;
    if (source == SourceAnotherPicture && SourcePictures.empty()) return false;
    return MergeSourceAvailable(source);
}

// Gives the reason the current source cannot be applied, or an empty text when it can. The tests
// run from the general to the particular, so a source that is not available is reported as such
// before its missing file is mentioned.
QString frmMerge::WhyNot() const {
    const int16_t k = SourceIndex;
    if (k < 1 || k > 10) return QStringLiteral("Choose a source.");
    const QString name = QString::fromLatin1(kSourceCaptions[k]);
    if (k == SourceAnotherPicture && SourcePictures.empty())
        return QStringLiteral("No other map picture is open to merge over this one: open it first.");
    if (!MergeSourceAvailable(k))
        return IsOnlineSource(k) ? QStringLiteral("The source \"%1\" cannot be used: no server is set for it.").arg(name)
                                 : QStringLiteral("The source \"%1\" cannot be used here.").arg(name);
    if (k == SourceQuoVadis && Quovadis.trimmed().isEmpty())
        return QStringLiteral("No Quo Vadis map picture is chosen: choose one with Browse.");
    if (k == SourceLandCover && LandCoverFile.trimmed().isEmpty())
        return QStringLiteral("No land cover file is chosen: choose one with Browse.");
    return QString();
}

// Handles two kinds of number: 1 to 10 switches the source, while 100 and above sets an option
// inside the current source's frame. An option code for a source other than the current one
// changes nothing.
void frmMerge::SourceClick(int index) {
    // Checks the chosen button and unchecks the others, which Option's buttons do not do by
    // themselves. Empty entries are skipped because the source arrays have no button at index 0.
    auto exclusive = [](auto& buttons, QRadioButton* chosen) {
        for (QRadioButton* b : buttons)
            if (b) b->setChecked(b == chosen);
    };
    if (index >= 100) {
        if (SourceIndex == 4 && index / 100 == 4) {
            // Replaces the tens and keeps the units, so a new theme leaves the resolution alone:
            // option 13 with a click on 420 becomes 23.
            SourceOption[4] = int16_t(index % 100 + SourceOption[4] % 10);
            exclusive(terraserverThemes, terraserverThemes[size_t((index % 100) / 10)]);
        } else if (index / 100 == SourceIndex) {
            // The other sources have a single choice, so the whole option is replaced: 302 stores
            // 2 for source 3.
            SourceOption[size_t(SourceIndex)] = int16_t(index % 100);
            if (SourceIndex == 2) exclusive(mapPointRegions, mapPointRegions[size_t(index % 100)]);
            if (SourceIndex == 3) exclusive(toporamaProducts, toporamaProducts[size_t(index % 100)]);
        }
        return;
    }
    if (index < 1 || index > 10) return;
    exclusive(sourceOptions, sourceOptions[size_t(index)]);
    for (int k = 1; k <= 10; ++k) sourceFrames[size_t(k)]->setVisible(k == index);
    // Must be set before the bars move. Their handlers write to the factors of SourceIndex, so
    // with the old index still in place the new source's values would overwrite those of the
    // source just left.
    SourceIndex = int16_t(index);
    // Each source shows its own contrast and brightness (the Change events update the labels).
    const float c = SourceContrast[size_t(index)], b = SourceBrightness[size_t(index)];
    // The stored factor is fitted to the bar's steps and range: a contrast of 1.34 becomes step
    // 13, thus 1.3, and 12 is cut to step 100, thus 10. The fitted value is written back below, so
    // merely showing a source can change what saveSettings stores for it.
    const int cv = int(std::clamp(std::nearbyint(double(c) * 10), 0.0, 100.0));
    // The same in twentieths: a brightness of 1.23 gives 24.6, rounded to step 25, thus 1.25.
    const int bv = int(std::clamp(std::nearbyint(double(b) * 20), 0.0, 50.0));
    contrastBar->setValue(cv);
    brightnessBar->setValue(bv);
    // setValue does not signal an unchanged value: the shown source keeps its stored factors.
    SourceContrast[size_t(index)] = float(cv) / 10;
    SourceBrightness[size_t(index)] = float(bv) / 20;
    contrastLabel->setText(QStringLiteral("Contrast=") + QString::number(double(float(cv) / 10)));
    brightnessLabel->setText(QStringLiteral("Brightness=") + QString::number(double(float(bv) / 20)));
}

// The button's position is the stored mode: 0 Copy, 1 Add, 2 Multiply, 3 Bitwise. ResetClick uses
// it too, so the buttons and MergeMode change together.
void frmMerge::ModeClick(int index) {
    for (int i = 0; i < 4; ++i) modeOptions[size_t(i)]->setChecked(i == index);
    MergeMode = int16_t(index);
}

void frmMerge::ResolutionClick(int index) {
    for (int i = 0; i < 6; ++i) resolutions[size_t(i)]->setChecked(i == index);
    // Replaces the units and keeps the tens, the counterpart of the theme click in SourceClick:
    // option 13 with a click on "32m", index 5, becomes 15.
    if (SourceIndex == 4) SourceOption[4] = int16_t((SourceOption[4] / 10) * 10 + index % 10);
}

// Goes back to "Copy" and to factors of 1 for the source shown. The bars' handlers store the
// factors, so the other nine sources keep theirs, and the chosen source and its option stay.
void frmMerge::ResetClick() {
    ModeClick(0);
    contrastBar->setValue(10);
    brightnessBar->setValue(20);
}

void frmMerge::saveSettings() {
    // Opened over a window that is not a map or calibrated picture, nothing was read: nothing is stored.
    if (!settingsRead_) return;
    WriteSettingInt(QStringLiteral("MergeMode"), MergeMode);
    // MergeSource changes only in ApplyClick, so after a Cancel the source that was read is
    // written back unchanged, whereas the operation and the factors are stored as the window last
    // had them.
    WriteSettingInt(QStringLiteral("MergeSource"), MergeSource);
    WriteSetting(QStringLiteral("Quovadis"), Quovadis);
    WriteSetting(QStringLiteral("LandCoverFile"), LandCoverFile);
    WriteSettingInt(QStringLiteral("LandCoverLegend"), LandCoverLegend);
    WriteSettingInt(QStringLiteral("CADRG"), CADRG);
    for (int i = 1; i <= 10; ++i) {
        WriteSetting(QStringLiteral("MergeCon ") + TwoDigits(i), MergeFactorText(SourceContrast[size_t(i)]));
        WriteSetting(QStringLiteral("MergeBri ") + TwoDigits(i), MergeFactorText(SourceBrightness[size_t(i)]));
    }
}

// Apply, Cancel, Escape and the title bar's close button all end in done(), so the settings are
// saved at this one place whichever way the window closes.
void frmMerge::done(int result) {
    saveSettings();
    QDialog::done(result);
}

// Checks the choice, copies it from the widgets to the shared settings and to a MergeChoice,
// closes the window and only then runs the merge. The copying has to precede accept(), because
// closing is what saves the settings.
void frmMerge::ApplyClick() {
    // A source that cannot run is refused here, with the window still open to mend the choice.
    if (const QString why = WhyNot(); !why.isEmpty()) {
        MsgBox(why, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // Puts source and option back into the single number load() splits: source 4 with option 13
    // gives 413.
    MergeSource = int16_t(SourceIndex * 100 + SourceOption[size_t(SourceIndex)]);
    // The folder is kept as typed (trimmed): on this system the case of a path names another folder.
    AdrgDrive = adrgFolderEdit->text().trimmed();
    // Starts from no legend, so an unticked box gives 0 even though a corner button is still
    // checked behind it.
    LandCoverLegend = 0;
    if (drawLegendCheck->isChecked())
        for (int i = 1; i <= 4; ++i)
            if (legendCorners[size_t(i)]->isChecked()) LandCoverLegend = int16_t(i);
    CADRG = compressedCheck->isChecked() ? 1 : 0;
    MergeChoice choice;
    choice.mode = MergeMode;
    choice.source = SourceIndex;
    choice.option = SourceOption[size_t(SourceIndex)];
    choice.haveSourcePictures = !SourcePictures.empty();
    // An empty list has the index -1, so the test for at >= 0 comes before the conversion to
    // size_t, which would turn -1 into a huge number.
    const int at = sourcePictureList->currentIndex();
    if (at >= 0 && size_t(at) < SourcePictures.size()) choice.sourcePicture = SourcePictures[size_t(at)];
    choice.quovadis = Quovadis;
    choice.legendCorner = LandCoverLegend;
    choice.cadrg = CADRG;
    // Taken from the bars, so the merge uses exactly the steps shown: 13 on the contrast bar is
    // 1.3.
    MergeContrast = float(contrastBar->value()) / 10;
    MergeBrightness = float(brightnessBar->value()) / 20;
    // The guarded pointer becomes null if the picture window is destroyed while events are handled
    // below; the test before RunMergeSource then skips the merge.
    QPointer<frmPic> target = TargetWindow;
    accept();
    // Handles the pending events, so the dialog can vanish and the windows behind it repaint
    // before the merge takes over this thread.
    QCoreApplication::processEvents();
    if (target) RunMergeSource(choice, target);
}

// Returns an empty text when the picture can take a merge, otherwise the message to show. The null
// test comes first because the caption is read after it, and 3D and observation views are tested
// before the general case, which would otherwise catch them and advise giving them corners.
QString MergeTargetFault(const frmPic* active) {
    if (!active)
        return QStringLiteral("Pictures are merged over a map picture: open a map picture or draw the map first.");
    const QString name = QLatin1Char('"') + active->caption() + QLatin1Char('"');
    if (active->Pictype == Pic3D || active->Pictype == PicObservation)
        return QStringLiteral("The picture ") + name +
               QStringLiteral(" is a 3D or observation view: pictures are merged only over a map picture.");
    if (active->Pictype != PicMap && active->Pictype != PicCalibrated)
        return QStringLiteral("The picture ") + name +
               QStringLiteral(" has no georeference (no positions for its corners), so no picture can be placed "
                              "over it.\r\nGive the picture its corners in Picture properties, or merge over a map "
                              "picture.");
    return QString();
}

// Refuses an unsuitable picture before any window is built, by the same two picture types load()
// accepts. The dialog lives on the stack, and a merge started with Apply runs inside exec(), so it
// has ended by the time this function returns.
void ShowMergeWindow() {
    frmPic* active = ActivePicture();
    if (const QString fault = MergeTargetFault(active); !fault.isEmpty()) {
        MsgBox(fault, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    frmMerge window(MainWindow());
    if (Runner())
        Runner()(window);
    else
        window.exec();
}

}  // namespace orv
