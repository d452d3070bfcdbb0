// Toolbar pictures: the program's own drawings are SVG resources; the standard actions follow the
// desktop's icon theme, whole or as the badge of a file command, and fall back to the own drawings.
#include <gtest/gtest.h>

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include "ToolIcons.h"
#include "ToolStrip.h"

using namespace orv;

namespace {

// An icon theme of its own in a temporary folder, made current for the life of the object.
class TestTheme {
public:
    explicit TestTheme(const std::vector<std::pair<QString, QRgb>>& icons) {
        oldPaths_ = QIcon::themeSearchPaths();
        oldName_ = QIcon::themeName();
        QDir root(dir_.path());
        root.mkpath(QStringLiteral("orvtest/16x16/actions"));
        QFile index(root.filePath(QStringLiteral("orvtest/index.theme")));
        index.open(QIODevice::WriteOnly);
        index.write("[Icon Theme]\nName=orvtest\nDirectories=16x16/actions\n\n"
                    "[16x16/actions]\nSize=16\nContext=Actions\nType=Fixed\n");
        index.close();
        for (const auto& [name, colour] : icons) {
            QImage img(16, 16, QImage::Format_ARGB32);
            img.fill(colour);
            img.save(root.filePath(QStringLiteral("orvtest/16x16/actions/") + name + QStringLiteral(".png")));
        }
        QIcon::setThemeSearchPaths({dir_.path()});
        QIcon::setThemeName(QStringLiteral("orvtest"));
    }
    ~TestTheme() {
        QIcon::setThemeSearchPaths(oldPaths_);
        QIcon::setThemeName(oldName_);
    }

private:
    QTemporaryDir dir_;
    QStringList oldPaths_;
    QString oldName_;
};

QImage Own(const QString& name, int side) {
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(ToolDrawingPath(name)).render(&p, QRectF(0, 0, side, side));
    return img;
}

QImage Icon(int icon, int side) {
    return ToolIconPixmap(icon, side).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

TEST(ToolIcons, TheOwnDrawingsAreSvgResources) {
    const QStringList names = QDir(QStringLiteral(":/toolbar")).entryList();
    EXPECT_FALSE(names.isEmpty());
    for (const QString& file : names) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(file.endsWith(QStringLiteral(".svg")));
        QSvgRenderer svg(QStringLiteral(":/toolbar/") + file);
        EXPECT_TRUE(svg.isValid());
        EXPECT_EQ(svg.viewBoxF(), QRectF(0, 0, 16, 16));
    }
}

// Every toolbar command has a picture of its own, at each size the toolbar uses: something is drawn
// on it, and no two commands look alike. Without the desktop's theme these are the program's own
// drawings, which therefore exist for every command.
TEST(ToolIcons, EachCommandHasAPictureOfItsOwnThatIsNotEmpty) {
    TestTheme empty({});
    for (int side : {16, 24}) {
        std::vector<QImage> pictures;
        for (int icon = 0; icon < ToolIconCount; ++icon) {
            SCOPED_TRACE(testing::Message() << "icon " << icon << " at " << side);
            const QImage img = Icon(icon, side);
            ASSERT_EQ(img.size(), QSize(side, side));
            int drawn = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) drawn += qAlpha(img.pixel(x, y)) > 0 ? 1 : 0;
            // More than a speck: at least a tenth of the square.
            EXPECT_GE(drawn * 10, side * side);
            for (size_t other = 0; other < pictures.size(); ++other)
                EXPECT_NE(img, pictures[other]) << "looks like icon " << other;
            pictures.push_back(img);
        }
    }
}

TEST(ToolIcons, StandardActionsComeFromTheThemeAndFallBackToTheOwnDrawings) {
    const QRgb copyColour = qRgb(255, 0, 255), openColour = qRgb(0, 255, 255);
    struct Case {
        int icon;
        const char* own;  // the drawing shown without the theme
    };
    // Without the actions in the theme: the program's drawings.
    {
        TestTheme empty({});
        for (const Case c : {Case{15, "copy"}, Case{16, "paste"}, Case{14, "print"}, Case{29, "stop"},
                             Case{22, "radio-link"}})
            EXPECT_EQ(Icon(c.icon, 16), Own(QString::fromLatin1(c.own), 16)) << c.icon;
    }
    TestTheme theme({{QStringLiteral("edit-copy"), copyColour}, {QStringLiteral("document-open"), openColour}});
    // A whole standard action: the theme's picture, at every size.
    for (int side : {16, 24, 48}) {
        const QImage copy = Icon(15, side);
        EXPECT_EQ(copy.pixel(side / 2, side / 2), copyColour) << side;
        EXPECT_EQ(copy.pixel(0, 0), copyColour) << side;
    }
    // The open badge of networks, map and picture: the theme's, in the lower right, over each object.
    std::vector<QImage> opens;
    for (int icon : {1, 5, 11}) {
        const QImage img = Icon(icon, 32);
        EXPECT_EQ(img.pixel(28, 28), openColour) << icon;
        EXPECT_NE(img.pixel(4, 4), openColour) << icon;
        for (const QImage& other : opens) EXPECT_NE(img, other) << icon;
        opens.push_back(img);
    }
    // Actions the theme lacks and the program's own tools keep the own drawings.
    EXPECT_EQ(Icon(16, 16), Own(QStringLiteral("paste"), 16));
    EXPECT_EQ(Icon(22, 24), Own(QStringLiteral("radio-link"), 24));
}
