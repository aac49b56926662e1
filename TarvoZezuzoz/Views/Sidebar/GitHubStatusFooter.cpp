#include "GitHubStatusFooter.h"

#include "FactoryShownChanges.h"
#include "FooterRow.h"

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Sidebar/GitHubStatusNotice.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

const std::optional<Wire::GitHubStatus>& noStatus()
{
    static const std::optional<Wire::GitHubStatus> none;
    return none;
}

const std::optional<Wire::GitHubStatus>& shownStatus(const AppState& state)
{
    const ZezuzozRecords& client = state.factory();
    return client.isSignedIn() ? client.feed().githubStatus() : noStatus();
}

QWidget* texts(ThemedLabel*& detail, QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(1);
    auto* title = new ThemedLabel(QStringLiteral("GitHub is having issues"), Theme::text, Theme::font(12, QFont::Medium), column);
    title->setObjectName(QStringLiteral("githubStatus.title"));
    stack->addWidget(title);
    detail = new ThemedLabel(QString(), Theme::textMuted, Theme::font(11), column);
    detail->setObjectName(QStringLiteral("githubStatus.detail"));
    detail->setLineLimit(2);
    stack->addWidget(detail);
    return column;
}

} // namespace

QString GitHubStatusFooter::detail(const Wire::GitHubStatus& status)
{
    return QString::fromStdString(GitHubStatusNotice::detail(status));
}

QUrl GitHubStatusFooter::link(const Wire::GitHubStatus& status)
{
    return QUrl(QString::fromStdString(GitHubStatusNotice::link(status)));
}

GitHubStatusFooter::GitHubStatusFooter(AppState& state, OpenUrl open, QWidget* parent)
    : QWidget(parent), m_state(state), m_open(std::move(open)), m_follower(followFactoryShown(
                                                                    state.factory(), [this] { refresh(); }, this))
{
    setObjectName(QStringLiteral("GitHubStatusFooter"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Hairline(false, this));
    m_row = new FooterRow(this);
    m_row->setObjectName(QStringLiteral("githubStatus.row"));
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(9, 4, 9, 4);
    row->setSpacing(9);
    row->addWidget(new FooterDot(7, 16, m_row), 0, Qt::AlignTop);
    row->addWidget(texts(m_detail, m_row), 1);
    row->addWidget(new SymbolView("arrow.up.right"_symbol, Theme::textFaint, 9, m_row), 0, Qt::AlignTop);
    column->addWidget(m_row);
    connect(m_row, &QAbstractButton::clicked, this, [this] {
        if (const auto& status = shownStatus(m_state); status && m_open)
            m_open(link(*status));
    });
    refresh();
}

void GitHubStatusFooter::flush()
{
    m_follower->flush();
}

void GitHubStatusFooter::refresh()
{
    const auto& status = shownStatus(m_state);
    setVisible(status.has_value());
    if (!status)
        return;
    m_detail->setText(detail(*status));
    m_row->setToolTip(QString::fromStdString(GitHubStatusNotice::helpText(*status)));
}
