// The layout check itself: every kind of text it measures is found when cut, and nothing is found in
// the same controls laid out by Qt's layouts, at the platform's font and at 1.5 times its size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "LayoutCheck.h"

using namespace orv::testkit;

namespace {

const QString kLabel = QStringLiteral("Surface refractivity (N-units)");
const QString kButton = QStringLiteral("Get unit from cities.dat");
const QString kCheck = QStringLiteral("Icon 16x16 pixels");
const QString kRadio = QStringLiteral("Maritime temperate over land");
const QString kGroup = QStringLiteral("Ground conductivity and permittivity");
const QString kComboItem = QStringLiteral("Maritime temperate over sea");
const QString kValue = QStringLiteral("80.83989501312");
const QString kPath = QStringLiteral("/home/user/Documents/Networks/Saved/2026/Regional exercise north.net");
const QString kHeader = QStringLiteral("Clearance at 11.36km");
const QString kCell = QStringLiteral("-118.4 dBm (S3)");

// One window holding one control of each kind; `place` puts them (or lays them out).
struct Controls {
    QWidget window;
    QLabel* label = new QLabel(kLabel);
    QPushButton* button = new QPushButton(kButton);
    QCheckBox* check = new QCheckBox(kCheck);
    QRadioButton* radio = new QRadioButton(kRadio);
    QGroupBox* group = new QGroupBox(kGroup);
    QComboBox* combo = new QComboBox;
    QLineEdit* edit = new QLineEdit(kValue);
    QListWidget* list = new QListWidget;
    QTableWidget* table = new QTableWidget(1, 1);
    QLabel* inner = new QLabel(QStringLiteral("Ground"));

    Controls() {
        combo->addItems({QStringLiteral("City"), kComboItem});
        list->addItem(kPath);
        table->setHorizontalHeaderLabels({kHeader});
        table->setItem(0, 0, new QTableWidgetItem(kCell));
        for (QWidget* w :
             std::initializer_list<QWidget*>{label, button, check, radio, group, combo, edit, list, table})
            w->setParent(&window);
        inner->setParent(group);
    }
};

QStringList CutTexts(QWidget* window) {
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
    QStringList texts;
    for (const CutText& c : FindCutTexts(window)) texts << c.text;
    return texts;
}

class LayoutCheck : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override {
        font_ = QApplication::font();
        QFont f = font_;
        f.setPointSizeF(f.pointSizeF() * GetParam());
        QApplication::setFont(f);
    }
    void TearDown() override { QApplication::setFont(font_); }

private:
    QFont font_;
};

TEST_P(LayoutCheck, FindsEveryKindOfCutText) {
    Controls c;
    const int row = c.window.fontMetrics().height() * 3;
    // Each control far too narrow for its text, one under another.
    int y = 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{c.label, c.button, c.check, c.radio, c.group, c.combo, c.edit})
        w->setGeometry(0, (y += row), 40, row);
    c.list->setGeometry(0, (y += row), 80, row * 2);
    c.table->setGeometry(0, (y += 2 * row), 300, row * 3);
    c.table->setColumnWidth(0, 30);
    c.window.resize(320, y + 4 * row);
    // A label wide enough for its text that its parent cuts.
    c.inner->adjustSize();
    c.inner->move(c.group->width() - c.inner->width() / 2, 0);

    const QStringList cut = CutTexts(&c.window);
    for (const QString& text : {kLabel, kButton, kCheck, kRadio, kGroup, kComboItem, kValue, kPath, kHeader,
                                kCell, QStringLiteral("Ground")})
        EXPECT_TRUE(cut.contains(text))
            << text.toStdString() << " not found among: " << cut.join(" | ").toStdString();
}

TEST_P(LayoutCheck, FindsNothingInTheSameControlsLaidOut) {
    Controls c;
    auto* column = new QVBoxLayout(&c.window);
    for (QWidget* w : std::initializer_list<QWidget*>{c.label, c.button, c.check, c.radio, c.group, c.combo,
                                                      c.edit, c.list, c.table})
        column->addWidget(w);
    auto* inGroup = new QVBoxLayout(c.group);
    inGroup->addWidget(c.inner);
    c.edit->setMinimumWidth(c.edit->fontMetrics().horizontalAdvance(kValue) + 20);
    c.list->setMinimumWidth(c.list->sizeHintForColumn(0) + 2 * c.list->frameWidth() + 4);
    c.table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    const QStringList cut = CutTexts(&c.window);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
}

// A file dialog's path values (the folder it looks in, the name typed) scroll within their box, as a
// path of any length must: they are not cut texts, wherever the folder lies. The same path in an
// ordinary combo box still is.
TEST_P(LayoutCheck, FileDialogPathValuesScroll) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString folder = base.path() + QStringLiteral("/a folder of a clone lying deep below the home folder/"
                                                         "with a long name/and another one/sample");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFileDialog dialog(nullptr, QStringLiteral("Save picture"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(folder);
    dialog.selectFile(folder + QStringLiteral("/A picture with a rather long name of its own.bmp"));
    dialog.resize(420, 320);
    const QStringList cut = CutTexts(&dialog);
    for (const QString& text : cut) EXPECT_FALSE(text.contains(QStringLiteral("long name"))) << text.toStdString();

    QWidget plain;
    auto* combo = new QComboBox(&plain);
    combo->addItem(folder);
    combo->setGeometry(0, 0, 200, combo->sizeHint().height());
    plain.resize(220, 60);
    EXPECT_TRUE(CutTexts(&plain).contains(folder));
}

INSTANTIATE_TEST_SUITE_P(Fonts, LayoutCheck, ::testing::Values(1.0, 1.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return info.param == 1.0 ? std::string("PlatformFont")
                                                      : std::string("LargerFont");
                         });

}  // namespace
