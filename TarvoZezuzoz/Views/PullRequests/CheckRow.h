#pragma once

// One CI check as a row: its state's disc, its name, "Required", a status text, and a menu of its
// actions (the ellipsis and the context menu hold the same items). A double-click opens its log.

#include <TarvoZezuzoz/Models/PullRequest.h>

#include <QWidget>

#include <functional>

class QMenu;
class QToolButton;

class CheckRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 32;

    // `fillMenu` adds the check's actions to a menu, each time one opens.
    CheckRow(const CICheck& check, const QString& statusText, std::function<void()> openLog, std::function<void(QMenu&)> fillMenu,
             QWidget* parent = nullptr);

    QToolButton& menuButton() const { return *m_menuButton; }
    bool hovering() const { return m_hovering; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    std::function<void()> m_openLog;
    std::function<void(QMenu&)> m_fillMenu;
    QToolButton* m_menuButton;
    bool m_hovering = false;
};

// A soft outlined pill of a few words: "Required", or what a machine needs.
class OutlinePill final : public QWidget {
    Q_OBJECT

public:
    explicit OutlinePill(QString text, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
