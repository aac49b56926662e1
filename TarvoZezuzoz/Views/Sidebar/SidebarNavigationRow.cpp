#include "SidebarNavigationRow.h"

#include "SidebarSymbols.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QContextMenuEvent>
#include <QHBoxLayout>

namespace {

void showText(ThemedLabel& label, const std::optional<std::string>& text)
{
    const QString shown = text ? QString::fromStdString(*text) : QString();
    if (label.text() != shown)
        label.setText(shown);
    if (label.isVisibleTo(label.parentWidget()) != text.has_value())
        label.setVisible(text.has_value());
}

} // namespace

SidebarNavigationRow::SidebarNavigationRow(const SidebarNavRow& row, QWidget* parent)
    : SidebarRow(parent)
    , m_destination(row.destination)
    , m_badge(ThemedLabel::line(QString(), Theme::State::awaitingApproval, Theme::font(11, QFont::DemiBold), this, QStringLiteral("badge")))
    , m_count(ThemedLabel::line(QString(), Theme::textMuted, Theme::font(11), this, QStringLiteral("count")))
{
    setObjectName(QStringLiteral("sidebar.nav.") + QString::fromStdString(row.destination.encoded()));
    auto* symbol = new SymbolView(SidebarSymbols::of(row.symbol), foreground(false), 12, this);
    symbol->setFixedWidth(16);
    auto* title = new ThemedLabel(QString::fromStdString(row.title), foreground(false), Theme::uiFont(), this);
    title->setObjectName(QStringLiteral("title"));
    content()->addWidget(symbol);
    content()->addWidget(title);
    content()->addStretch(1);
    content()->addWidget(m_badge);
    content()->addWidget(m_count);
    apply(row);
}

void SidebarNavigationRow::apply(const SidebarNavRow& row)
{
    showText(*m_badge, row.badge);
    showText(*m_count, row.count);
    m_notificationMenu = row.notificationMenu;
}

void SidebarNavigationRow::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_notificationMenu)
        return SidebarRow::contextMenuEvent(event);
    emit notificationMenuRequested(event->globalPos());
}
