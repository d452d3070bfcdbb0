// "Multicast channel monitor": the last line received for every unit of the table, with how many
// lines came for it since the window opened. At most one is open at a time.
#pragma once

#include <QWidget>
#include <vector>

class QListWidget;

namespace orv {

class frmDebug : public QWidget {
    Q_OBJECT
public:
    explicit frmDebug(QWidget* owner = nullptr);
    ~frmDebug() override;

    // A line for `row` (0 for lines that name no unit, else the unit): the row shows the text
    // followed by the row's count. Rows that do not exist are left alone.
    void change(int row, const QString& text);

    QListWidget* list() const { return list1_; }  // List1
    uint32_t count(int row) const;

    // The counters wrap at 2^20 lines.
    static constexpr uint32_t CountModulus = 1u << 20;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void savePlacement();

    QListWidget* list1_ = nullptr;  // List1
    std::vector<uint32_t> counts_;
    bool loaded_ = false;
};

// The monitor as the main window's command opens it: shown, owned by the main window; nothing when
// it is open already.
void ShowMulticastMonitor();
void CloseMulticastMonitor();
frmDebug* MulticastMonitor();

}  // namespace orv
