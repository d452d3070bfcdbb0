// "Cities": loading the list, keeping the clicked city and handing it back on Apply.
#include "frmCity.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "CityList.h"
#include "CoordText.h"
#include "MapData.h"
#include "MsgBox.h"
#include "Task.h"

namespace orv {

namespace {
// Rows shown without scrolling.
constexpr int kShownRows = 18;
// The item's 44 characters, with room for the list's own margins.
constexpr int kShownColumns = 46;
}  // namespace

// An empty path stands for the default list from CityListPath(). The window starts with no city
// chosen, so Apply stays off until chooseRow reads one.
frmCity::frmCity(QWidget* owner, const QString& path)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmCity");
    setWindowTitle(QStringLiteral("Cities"));

    cityList = new QListWidget(this);
    // Fixed-pitch, so that the name, latitude and longitude columns line up.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(font().pointSizeF());
    fixed.setBold(false);
    cityList->setFont(fixed);
    // Lets the view measure a single item for the whole list, which holds because the rows share
    // one font.
    cityList->setUniformItemSizes(true);
    const QFontMetrics fm(fixed);
    // The scroll bar and both frame edges are added to the text width, so that they take no room
    // from the columns.
    cityList->setMinimumWidth(fm.horizontalAdvance(QString(kShownColumns, QLatin1Char('0'))) +
                              cityList->verticalScrollBar()->sizeHint().width() + 2 * cityList->frameWidth());
    cityList->setMinimumHeight(fm.lineSpacing() * kShownRows + 2 * cityList->frameWidth());
    detailsLabel = new QLabel(this);
    detailsLabel->setFont(fixed);
    detailsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    // Nothing to hand back until a city is chosen.
    applyButton->setEnabled(false);
    // Buttons in a QDialog are auto-default, so Enter pressed in the list would otherwise click
    // one of them.
    applyButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);

    auto* column = new QVBoxLayout(this);
    column->addWidget(cityList, 1);
    column->addWidget(detailsLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);
    column->addLayout(buttons);

    // Fires for mouse and keyboard alike. The row is -1 when nothing is current, which chooseRow
    // ignores.
    connect(cityList, &QListWidget::currentRowChanged, this, [this](int row) { chooseRow(row); });
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Comes last because load fills the list and the label, which must exist by then.
    load(path.isEmpty() ? CityListPath() : path);
}

void frmCity::load(const QString& path) {
    TaskState = 1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CityListRead read = ReadCityList(path);
    QStringList& items = read.items;
    // Entries that differ only in case keep the order they had in the file.
    std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    cityList->addItems(items);
    detailsLabel->setText(QString::number(items.size()) + QStringLiteral(" entries"));
    // Cursor and TaskState are put back before the message box, which waits for the user.
    QApplication::restoreOverrideCursor();
    TaskState = 0;
    // The cities read before a fault stay listed; the fault is said.
    if (!read.error.isEmpty()) MsgBox(read.error, MsgButtons::Ok, MsgIcon::Warning);
}

// The city is parsed back from the row's own text. A row out of range or unreadable text leaves
// the earlier choice, the details line and the Apply button as they were.
void frmCity::chooseRow(int row) {
    const QListWidgetItem* item = cityList->item(row);
    float lon = 0, lat = 0;
    QString name;
    if (!item || !ReadCityItem(item->text(), lon, lat, name)) return;
    lon_ = lon;
    lat_ = lat;
    name_ = name;
    detailsLabel->setText(name + FormatLatDms(lat) + QLatin1Char(' ') + FormatLonDms(lon) + QLatin1Char(' ') +
                          FormatLocator(lon, lat));
    applyButton->setEnabled(true);
}

// The enabled button doubles as the sign that lon_, lat_ and name_ hold a city. The shared values
// are written here and not on selection, so Cancel leaves them alone.
void frmCity::apply() {
    if (!applyButton->isEnabled()) return;
    MapInfoEdit.lon = lon_;
    MapInfoEdit.lat = lat_;
    CityName = name_;
    accept();
}

// Blocks until the window closes. On true, MapInfoEdit and CityName hold the chosen city.
bool ChooseCity(QWidget* owner) {
    frmCity window(owner);
    return window.exec() == QDialog::Accepted;
}

}  // namespace orv
