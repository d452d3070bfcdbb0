// Common dialogs: file, colour, font and folder choices, driven through the dialog runner.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>

#include "AppSettings.h"
#include "CommonDialogs.h"
#include "Paths.h"
#include "ScriptedAnswers.h"

using namespace orv;

namespace {
// Checks the file, colour, font and folder dialogs without a user, along with the helpers for font
// sizes and proposed save names. A test installs a runner, which receives the prepared dialog,
// inspects it, makes the user's choice on it and returns Accepted or Rejected; the calling
// function then turns that into its result. The runners capture locals of the test by reference,
// so the fixture removes them in TearDown. Settings such as CustomColors and the DrawFont
// variables are globals that the tests set themselves.
class DialogTest : public ::testing::Test {
protected:
    void TearDown() override { SetDialogRunner(nullptr); }
    testkit::TempWorkspace ws;
};
}  // namespace

TEST(FontSize, PointsAndPixelHeightsRoundTrip) {
    struct Case {
        int32_t points, ppi, height;
    };
    // The height is points * ppi / 72, rounded and negated: 8 * 96 / 72 = 10.67 gives -11, and
    // back 11 * 72 / 96 = 8.25 gives 8. The pairs are chosen so that rounding loses nothing on the
    // way back.
    const Case cases[] = {{8, 96, -11},  {10, 96, -13}, {12, 96, -16},
                          {8, 120, -13}, {9, 96, -12},  {72, 72, -72}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << "pt at " << c.ppi);
        EXPECT_EQ(FontHeightFromPoints(c.points, c.ppi), c.height);
        EXPECT_EQ(PointsFromFontHeight(c.height, c.ppi), c.points);
    }
    EXPECT_EQ(MulDiv(5, 3, 2), 8);  // 7.5 away from zero
    EXPECT_EQ(MulDiv(-5, 3, 2), -8);
    // A zero divisor gives 0, where the Win32 function of the same name returns -1.
    EXPECT_EQ(MulDiv(1, 1, 0), 0);
}

TEST_F(DialogTest, OpenDialogReturnsATypedNameEvenWhenMissing) {
    const QString wanted = ws.file("not-there.net");
    QString title, filter;
    // The cast relies on the kind of dialog the tested function opens; the runner itself only gets
    // a QDialog. The title and filter are copied out because the dialog is not at hand after the
    // call.
    SetDialogRunner([&](QDialog& d) {
        auto& fd = static_cast<QFileDialog&>(d);
        title = fd.windowTitle();
        filter = fd.nameFilters().value(0);
        fd.selectFile(wanted);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(OpenFileDialog(nullptr, "", "Network File (NET)", "*.net", "Open networks", "net"), wanted);
    EXPECT_EQ(title, "Open networks");
    // The description and the pattern arrive as separate arguments and are joined into one Qt name
    // filter, with the pattern in brackets.
    EXPECT_EQ(filter, "Network File (NET) (*.net)");
    // The name is selected before the rejection, so an empty result shows that the result code
    // decides and not the selection.
    SetDialogRunner([&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(wanted);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(OpenFileDialog(nullptr, "", "Picture file (BMP JPEG GIF PNG TIFF)", "*.bmp;*.jpg",
                             "Open a picture", "bmp"),
              "");
}

TEST_F(DialogTest, SaveDialogAddsTheDefaultExtension) {
    SetDialogRunner([&](QDialog& d) {
        auto& fd = static_cast<QFileDialog&>(d);
        EXPECT_EQ(fd.acceptMode(), QFileDialog::AcceptSave);
        fd.setDirectory(ws.path());
        // Replaces the proposed "CoverageData.txt" by a name without an extension, so the ".txt"
        // in the result must have been added afterwards.
        fd.selectFile("CoverageData");
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(
        SaveFileDialog(nullptr, "CoverageData.txt", "Text File (TXT)", "*.txt", "Save coverage data", "txt"),
        ws.file("CoverageData.txt"));
}

TEST_F(DialogTest, SaveDialogAddsTheExtensionOfTheChosenType) {
    // The picture save's list: its entries in the toolkit's ";;" form, the last pattern apart.
    const QString pictures = "Picture File (BMP) (*.bmp);;Picture File (PNG) (*.png);;Picture File (TIFF)";
    const QString jpegFirst = "Picture File (JPEG) (*.jpeg);;Picture File (BMP)";
    struct Case {
        QString filterName, pattern, defaultExtension, chosenType, typed, saved;
    };
    // The expected extension comes from the pattern of the selected filter, not from
    // defaultExtension: jpegFirst with "bmp" as default still saves as ".jpeg". The separate
    // pattern belongs to the last type in the list, which is how TIFF gets "*.tiff".
    const Case cases[] = {
        {pictures, "*.tiff", "bmp", "Picture File (PNG) (*.png)", "site", "site.png"},
        {pictures, "*.tiff", "bmp", "Picture File (TIFF) (*.tiff)", "site", "site.tiff"},
        {pictures, "*.tiff", "bmp", "", "site", "site.bmp"},
        // The type listed first is the one chosen when the user picks none.
        {jpegFirst, "*.bmp", "bmp", "", "site", "site.jpeg"},
        // A name typed with its own extension keeps it.
        {pictures, "*.tiff", "bmp", "Picture File (PNG) (*.png)", "site.tif", "site.tif"},
        // One type spelled in capitals keeps the caller's spelling of its extension.
        {"Text file", "*.TXT", "txt", "", "profile", "profile.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.chosenType + " / " + c.typed).toStdString());
        SetDialogRunner([&](QDialog& d) {
            auto& fd = static_cast<QFileDialog&>(d);
            fd.setDirectory(ws.path());
            if (!c.chosenType.isEmpty()) {
                // Checked first, so that a wrongly built filter list fails here with the list
                // printed rather than later as a wrong extension.
                EXPECT_TRUE(fd.nameFilters().contains(c.chosenType))
                    << fd.nameFilters().join('|').toStdString();
                fd.selectNameFilter(c.chosenType);
            }
            fd.selectFile(c.typed);
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(SaveFileDialog(nullptr, "", c.filterName, c.pattern, "Save picture", c.defaultExtension),
                  ws.file(c.saved));
    }
}

// A save is never proposed at the root or beside the program: a name without a folder goes into the
// user's networks folder, else the current folder when it is neither, else home.
TEST_F(DialogTest, SaveNamesAreProposedInTheUsersFolder) {
    const QString program = ws.file("program"), project = ws.file("project"), elsewhere = ws.file("elsewhere");
    // Only folders are made. The .net files named in the cases do not exist, so the proposal has
    // to work from their paths alone.
    for (const QString& f : {program + "/sample", project, elsewhere}) ASSERT_TRUE(QDir().mkpath(f));
    const QString oldCurrent = QDir::currentPath();
    // Everything below this folder counts as the program's, so program/sample is ruled out as
    // well. In the third case the sample project and the root are both refused, which leaves home.
    SetProgramFolder(program);
    struct Case {
        const char* what;
        QString net, current, initial, proposed;
    } cases[] = {
        {"no folder: the user's project folder", project + "/a.net", elsewhere, "Picture1.bmp", project + "/Picture1.bmp"},
        {"no folder, sample project: the current folder", program + "/sample/Sample.net", elsewhere, "Picture1.bmp",
         elsewhere + "/Picture1.bmp"},
        {"no folder, sample and the root: home", program + "/sample/Sample.net", "/", "Picture1",
         QDir::homePath() + "/Picture1"},
        {"no folder, no project, program folder current: home", "default.net", program + "/sample", "Picture2.bmp",
         QDir::homePath() + "/Picture2.bmp"},
        {"beside the program: the user's folder", project + "/a.net", "/", program + "/sample/Sample.bmp",
         project + "/Sample.bmp"},
        {"a folder of the user's stays", project + "/a.net", "/", elsewhere + "/mine.bmp", elsewhere + "/mine.bmp"},
        {"empty stays empty", project + "/a.net", "/", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ProposedSaveName depends on the program folder, the current project and the current
        // folder, so the last two are set anew for each case.
        CurrentNetFile = c.net;
        ASSERT_TRUE(QDir::setCurrent(c.current));
        EXPECT_EQ(ProposedSaveName(c.initial), c.proposed);
    }
    // The dialog itself starts there.
    CurrentNetFile = program + "/sample/Sample.net";
    QDir::setCurrent("/");
    QString started;
    SetDialogRunner([&](QDialog& d) {
        // Read before anything is chosen, so this is the name the dialog was opened with,
        // completed by its starting folder.
        const QStringList chosen = static_cast<QFileDialog&>(d).selectedFiles();
        started = chosen.value(0);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(SaveFileDialog(nullptr, "Picture1.bmp", "Picture File (BMP)", "*.bmp", "Save picture", "bmp"), "");
    EXPECT_EQ(started, QDir::homePath() + "/Picture1.bmp");
    // The fixture only removes the runner. The current folder, the program folder and
    // CurrentNetFile last for the whole process and are put back here for later tests.
    QDir::setCurrent(oldCurrent);
    SetProgramFolder(QString());
    CurrentNetFile.clear();
}

TEST_F(DialogTest, ColourDialogOffersGreysThenTheUsersCustomColours) {
    // A first entry of 0 stands for a list not filled yet and makes PickColor put in greys. Entry
    // i is 16 * i + 15 in each channel: 15, 31, 47 and so on up to 255 at entry 15.
    CustomColors.fill(0);
    std::vector<QColor> seen;
    SetDialogRunner([&](QDialog& d) {
        seen = {QColorDialog::customColor(0), QColorDialog::customColor(1), QColorDialog::customColor(15)};
        QColorDialog::setCustomColor(2, QColor(255, 0, 0));
        static_cast<QColorDialog&>(d).setCurrentColor(QColor(1, 2, 3));
        return int(QDialog::Accepted);
    });
    // Colours are integers with red in the lowest byte: QColor(1, 2, 3) becomes 0x030201, and pure
    // red is 0x0000FF.
    EXPECT_EQ(PickColor(nullptr, 0x00FF00), 0x030201u);
    EXPECT_EQ(seen, (std::vector<QColor>{QColor(15, 15, 15), QColor(31, 31, 31), QColor(255, 255, 255)}));
    EXPECT_EQ(CustomColors[2], 0x0000FFu);
    // The next dialog offers the colour the user defined; a cancel returns the initial colour.
    QColor offered;
    SetDialogRunner([&](QDialog&) {
        offered = QColorDialog::customColor(2);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(PickColor(nullptr, 0x00FF00), 0x00FF00u);
    EXPECT_EQ(offered, QColor(255, 0, 0));
    // A first entry set to black brings the greys back.
    CustomColors[0] = 0;
    // The runner of the previous call is still installed and records entry 2 again, now the grey 2
    // * 16 + 15 = 47 in place of red.
    PickColor(nullptr, 0);
    EXPECT_EQ(offered, QColor(47, 47, 47));
}

TEST(FontChoice, WeightItalicAndSizeWrittenBack) {
    struct Case {
        int weight;
        bool italic;
        int pixels;  // 0: given in points
        int points;
        int ppi;
        bool bold;
        int16_t size;
    };
    // Weights 551 and above count as bold here, 500 and below do not. Pixel sizes are converted
    // with the given ppi: 13 px at 120 gives 13 * 72 / 120 = 7.8, so 8 points. A size given in
    // points is kept.
    const Case cases[] = {
        {600, true, 11, 0, 96, true, 8},   {500, false, 11, 0, 96, false, 8},
        {700, false, 0, 12, 96, true, 12}, {400, true, 16, 0, 96, false, 12},
        {551, false, 13, 0, 120, true, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.weight << " " << c.pixels << "px " << c.points << "pt");
        QFont f("Serif");
        // A QFont holds either a pixel size or a point size and reports -1 for the other, so both
        // forms need a case.
        if (c.pixels)
            f.setPixelSize(c.pixels);
        else
            f.setPointSize(c.points);
        f.setWeight(QFont::Weight(c.weight));
        f.setItalic(c.italic);
        ApplyChosenFont(f, c.ppi);
        EXPECT_EQ(DrawFontBold, c.bold);
        EXPECT_EQ(DrawFontItalic, c.italic);
        EXPECT_EQ(DrawFontSize, c.size);
        // Compared with what the font reports, not with a literal, so the check does not depend on
        // the fonts installed.
        EXPECT_EQ(DrawFontName, f.family());
    }
}

TEST_F(DialogTest, FontDialogWritesTheLabelFontOnlyOnOk) {
    DrawFontName = "Kept";
    DrawFontSize = 8;
    SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    PickFont(nullptr);
    EXPECT_EQ(DrawFontName, "Kept");
    EXPECT_EQ(DrawFontSize, 8);
    SetDialogRunner([](QDialog& d) {
        QFont f = static_cast<QFontDialog&>(d).currentFont();
        f.setPointSize(14);
        static_cast<QFontDialog&>(d).setCurrentFont(f);
        return int(QDialog::Accepted);
    });
    PickFont(nullptr);
    // Which family the dialog settles on depends on the system, so only the change is checked; the
    // size was set by the runner and is exact.
    EXPECT_NE(DrawFontName, "Kept");
    EXPECT_EQ(DrawFontSize, 14);
}

TEST_F(DialogTest, FolderDialogReturnsTheFolderOrNothing) {
    SetDialogRunner([&](QDialog& d) {
        auto& fd = static_cast<QFileDialog&>(d);
        EXPECT_EQ(fd.windowTitle(), "Local tile folder");
        fd.setDirectory(ws.path());
        fd.selectFile(ws.path() + "/user");
        return int(QDialog::Accepted);
    });
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link or be spelled differently by the dialog.
    EXPECT_EQ(QDir(BrowseFolder(nullptr, "Local tile folder", 64)).canonicalPath(),
              QDir(ws.path() + "/user").canonicalPath());
    SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(BrowseFolder(nullptr, "x", 0), "");
}
