// The main window's toolbar strip: 30 icons laid out in rows with separators, a hover frame that
// shows the raised or pressed look, and clicks that run the icons' commands.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

namespace orv {

constexpr int ToolIconCount = 30;
constexpr int StopIcon = 29;

struct ToolIconInfo {
    const char* tooltip;
    const char* command;  // menu item name
    int index;            // index of an indexed menu item, else 0
};
const std::array<ToolIconInfo, ToolIconCount>& ToolIcons();
bool SeparatorBefore(int icon);

// Icon home positions and the strip height for an inner window width, in pixels.
struct ToolbarLayout {
    std::array<int, ToolIconCount> left{};
    std::array<int, ToolIconCount> top{};
    std::array<int, ToolIconCount> separatorX{};  // meaningful where SeparatorBefore(i)
    int height = 0;
};
ToolbarLayout LayoutToolbar(int innerWidth);
// The icon whose zone on the strip holds (x, y), searched from the last icon down; -1 for none.
int StripHitTest(const ToolbarLayout& layout, int x, int y);
// Whether (x, y), relative to an icon of 16 x 16, counts as on that icon (the release margin).
bool OnIcon(int x, int y);

class ToolStrip : public QWidget {
    Q_OBJECT
public:
    explicit ToolStrip(QWidget* parent = nullptr);

    void setBusy(bool busy);  // only the Stop icon while busy
    bool iconVisible(int icon) const { return visible_[icon]; }
    // A greyed icon shows that its command is not available; a click on it runs nothing.
    void setIconEnabled(int icon, bool enabled);
    bool iconEnabled(int icon) const { return enabled_[icon]; }
    // The greyed picture alone: the icon still runs its command (the map history's previous and
    // next pictures at either end of the history).
    void setIconGreyed(int icon, bool greyed);
    bool iconGreyed(int icon) const { return greyed_[icon]; }
    void setIconPixmap(int icon, const QPixmap& pixmap);
    const QIcon& icon(int i) const { return icons_[i]; }
    const ToolbarLayout& layoutInfo() const { return layout_; }
    int hotIcon() const { return hotIcon_; }
    bool hotPressed() const { return hotButton_ != 0; }
    // Lays the icons out for the given inner width and fixes the strip height.
    void relayout(int innerWidth);

    // Runs when a click on an icon completes (before its command).
    std::function<void(int icon)> onIconClicked;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    bool event(QEvent*) override;

private:
    void hover(int icon, int button);
    int visibleAt(int x, int y) const;

    ToolbarLayout layout_;
    std::array<bool, ToolIconCount> visible_{};
    std::array<bool, ToolIconCount> enabled_{};
    std::array<bool, ToolIconCount> greyed_{};
    std::array<QIcon, ToolIconCount> icons_;
    int hotIcon_ = -1;
    int hotButton_ = -1;
    int pressedIcon_ = -1;
};

}  // namespace orv
