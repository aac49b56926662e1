#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Views/Machines/AgentLoginPanel.h>

#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Models/Machines/AgentLoginRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/Sessions/LiveSessionParts.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <string>
#include <utility>
#include <vector>

using namespace SymbolLiterals;
namespace LoginRules = AgentLoginRules;

namespace {

QString agentLoginText(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool sameAgentLoginCode(const std::optional<Wire::AgentLoginStatus>& one, const std::optional<Wire::AgentLoginStatus>& other)
{
    return (one ? one->code : std::nullopt) == (other ? other->code : std::nullopt);
}

bool sameAgentLoginStatus(const std::optional<Wire::AgentLoginStatus>& one, const std::optional<Wire::AgentLoginStatus>& other)
{
    if (!one || !other)
        return one.has_value() == other.has_value();
    return one->agent == other->agent && one->state == other->state && one->url == other->url && one->code == other->code &&
           one->expiresAt == other->expiresAt && one->message == other->message;
}

QWidget* agentLoginSpinner(QWidget* parent)
{
    auto* frame = new QWidget(parent);
    frame->setFixedSize(14, 14);
    auto* centre = new QHBoxLayout(frame);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(new Spinner(14 * 0.7, frame), 0, Qt::AlignCenter);
    return frame;
}

} // namespace

AgentLoginPanel::AgentLoginPanel(AppState& state, std::string machineID, std::string agent, QWidget* parent)
    : QWidget(parent), m_state(state), m_machineID(std::move(machineID)), m_agent(std::move(agent))
{
    setObjectName(QStringLiteral("agentLogin.") + QString::fromStdString(m_agent));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(10);
    m_parts = std::make_unique<KeyedWidgets>(*m_column);
    connect(&m_state.factory().machines(), &ZezuzozMachines::agentLoginsChanged, this,
        [this] { QTimer::singleShot(0, this, &AgentLoginPanel::refresh); });
    refresh();
}

AgentLoginPanel::~AgentLoginPanel()
{
    if (m_closePending)
        dismiss();
}

void AgentLoginPanel::refresh()
{
    std::optional<Wire::AgentLoginStatus> now = m_state.factory().machines().agentLogin(m_machineID, m_agent);
    if (sameAgentLoginStatus(now, m_status) && m_column->count() > 0)
        return;
    const bool stateMoved = !now || !m_status || !(now->state == m_status->state);
    const bool codeMoved = !sameAgentLoginCode(now, m_status);
    m_status = std::move(now);
    if (codeMoved)
        codeChanged();
    if (stateMoved)
        stateChanged();
    rebuild();
}

void AgentLoginPanel::stateChanged()
{
    ++m_closeJob;
    m_closePending = m_status && LoginRules::stage(m_status->state) == LoginRules::Stage::done;
    if (!m_closePending)
        return;
    m_state.clock().after(LoginRules::doneShown, this, [this, job = m_closeJob] {
        if (job != m_closeJob)
            return;
        m_closePending = false;
        dismiss();
    });
}

void AgentLoginPanel::codeChanged()
{
    // A copied code that has been replaced is no longer what the pasteboard holds.
    ++m_copyJob;
    m_copied = false;
}

void AgentLoginPanel::dismiss()
{
    m_state.factory().machines().dismissSignIn(m_machineID, m_agent);
}

void AgentLoginPanel::rebuild()
{
    using Maker = QWidget* (AgentLoginPanel::*)();
    std::vector<std::pair<std::string, Maker>> shown;
    if (m_status) {
        const std::string agentName = agentTitle(m_status->agent);
        shown.emplace_back(m_parts->versioned("header", agentName + (LoginRules::offersCancel(m_status->state) ? "|cancel" : "|close")),
                           &AgentLoginPanel::makeHeader);
        switch (LoginRules::stage(m_status->state)) {
        case LoginRules::Stage::asking:
            shown.emplace_back("asking", &AgentLoginPanel::makeAsking);
            break;
        case LoginRules::Stage::waiting:
            if (const auto link = LoginRules::signInLink(m_status->url))
                shown.emplace_back(m_parts->versioned("link", *m_status->url), &AgentLoginPanel::makeLink);
            if (m_status->code)
                shown.emplace_back(m_parts->versioned("code", *m_status->code), &AgentLoginPanel::makeCode);
            shown.emplace_back(m_parts->versioned("waiting", m_status->expiresAt ? LoginRules::expiryText(*m_status->expiresAt) : std::nullopt),
                               &AgentLoginPanel::makeWaiting);
            shown.emplace_back("warning", &AgentLoginPanel::makeWarning);
            break;
        case LoginRules::Stage::done:
        case LoginRules::Stage::failed:
        case LoginRules::Stage::cancelled:
            shown.emplace_back(m_parts->versioned("outcome", std::pair(int(LoginRules::stage(m_status->state)),
                                                                       LoginRules::outcomeText(*m_status))),
                               &AgentLoginPanel::makeOutcome);
            break;
        }
    }
    std::vector<std::string> keys;
    for (const auto& [key, maker] : shown)
        keys.push_back(key);
    m_parts->show(keys, [this, &shown](const std::string& key) -> QWidget* {
        for (const auto& [shownKey, maker] : shown)
            if (shownKey == key)
                return (this->*maker)();
        return nullptr;
    });
    m_copy = nullptr;
    for (const auto& [key, maker] : shown)
        if (maker == &AgentLoginPanel::makeCode)
            m_copy = m_parts->part(key)->findChild<QAbstractButton*>(QStringLiteral("agentLogin.copy"));
    if (m_copy)
        m_copy->setText(m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy"));
    setVisible(m_status.has_value());
}

QWidget* AgentLoginPanel::makeHeader()
{
    auto* header = new QWidget(this);
    auto* row = bareRow(header, 6);
    row->addWidget(new ThemedLabel(QStringLiteral("Sign in to ") + QString::fromStdString(agentTitle(m_status->agent)),
                                   Theme::text, Theme::font(12, QFont::DemiBold), header));
    row->addStretch(1);
    if (LoginRules::offersCancel(m_status->state)) {
        auto* cancel = new SecondaryButton(QStringLiteral("Cancel"), header);
        cancel->setObjectName(QStringLiteral("agentLogin.cancel"));
        connect(cancel, &QAbstractButton::clicked, this, &AgentLoginPanel::cancelSignIn);
        row->addWidget(cancel);
        return header;
    }
    auto* close = new LiveSessionControl("xmark"_symbol, QString(),
                                         LiveSessionControl::Look{.foreground = Theme::textMuted, .fill = Theme::fill, .fillOpacity = 0},
                                         Theme::font(10, QFont::DemiBold), header);
    close->setObjectName(QStringLiteral("agentLogin.close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setFixedSize(18, 18);
    connect(close, &QAbstractButton::clicked, this, &AgentLoginPanel::closeSignIn);
    row->addWidget(close);
    return header;
}

QWidget* AgentLoginPanel::makeAsking()
{
    auto* asking = new QWidget(this);
    asking->setObjectName(QStringLiteral("agentLogin.asking"));
    auto* row = bareRow(asking, 6);
    row->addWidget(agentLoginSpinner(asking));
    row->addWidget(new ThemedLabel(agentLoginText(LoginRules::askingText), Theme::textMuted, Theme::font(11.5), asking));
    row->addStretch(1);
    return asking;
}

QWidget* AgentLoginPanel::makeOutcome()
{
    const LoginRules::Stage stage = LoginRules::stage(m_status->state);
    auto* outcome = new QWidget(this);
    outcome->setObjectName(QStringLiteral("agentLogin.outcome"));
    auto* row = bareRow(outcome, 6);
    ThemeColor color = Theme::State::merged;
    Symbol symbol = "checkmark.circle.fill"_symbol;
    QFont font = Theme::font(12, QFont::Medium);
    if (stage != LoginRules::Stage::done) {
        color = stage == LoginRules::Stage::failed ? Theme::State::cancelled : Theme::textMuted;
        symbol = "exclamationmark.triangle.fill"_symbol;
        font = Theme::font(12);
    }
    row->addWidget(new SymbolView(symbol, color, 12, outcome), 0, Qt::AlignTop);
    auto* text = ThemedLabel::wrapped(QString::fromStdString(LoginRules::outcomeText(*m_status)), color, font, outcome, QStringLiteral("agentLogin.outcomeText"));
    if (stage != LoginRules::Stage::done)
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text, 1);
    return outcome;
}

QWidget* AgentLoginPanel::makeLink()
{
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("agentLogin.linkBlock"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(new ThemedLabel(agentLoginText(LoginRules::linkStep), Theme::textMuted, Theme::font(11.5), block));
    auto* link = new TextButton(QString::fromStdString(*m_status->url), block);
    link->setObjectName(QStringLiteral("agentLogin.link"));
    link->setFont(Theme::font(11.5));
    connect(link, &QAbstractButton::clicked, this, &AgentLoginPanel::openLink);
    column->addWidget(link, 0, Qt::AlignLeft);
    return block;
}

QWidget* AgentLoginPanel::makeCode()
{
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("agentLogin.codeBlock"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new ThemedLabel(agentLoginText(LoginRules::codeStep), Theme::textMuted, Theme::font(11.5), block));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* code = new ThemedLabel(QString::fromStdString(*m_status->code), Theme::text,
                                 Theme::monospacedFont(22, QFont::DemiBold), block);
    code->setObjectName(QStringLiteral("agentLogin.code"));
    code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(code);
    auto* copy = new SecondaryButton(m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy"), block);
    copy->setObjectName(QStringLiteral("agentLogin.copy"));
    connect(copy, &QAbstractButton::clicked, this, &AgentLoginPanel::copyCode);
    m_copy = copy;
    row->addWidget(copy);
    row->addStretch(1);
    column->addLayout(row);
    return block;
}

QWidget* AgentLoginPanel::makeWaiting()
{
    auto* waiting = new QWidget(this);
    waiting->setObjectName(QStringLiteral("agentLogin.waiting"));
    auto* row = bareRow(waiting, 6);
    row->addWidget(agentLoginSpinner(waiting));
    row->addWidget(new ThemedLabel(agentLoginText(LoginRules::waitingText), Theme::textMuted, Theme::font(11.5), waiting));
    if (m_status->expiresAt) {
        if (const auto expiry = LoginRules::expiryText(*m_status->expiresAt)) {
            auto* label = new ThemedLabel(*expiry, Theme::textFaint, Theme::font(11.5), waiting);
            label->setObjectName(QStringLiteral("agentLogin.expires"));
            row->addWidget(label);
        }
    }
    row->addStretch(1);
    return waiting;
}

QWidget* AgentLoginPanel::makeWarning()
{
    auto* warning = ThemedLabel::wrapped(agentLoginText(LoginRules::warningText), Theme::textFaint, Theme::font(11), this, QStringLiteral("agentLogin.warning"));
    return warning;
}

void AgentLoginPanel::cancelSignIn()
{
    if (m_status)
        m_state.factory().machines().cancelSignIn(m_machineID, m_agent);
}

void AgentLoginPanel::closeSignIn()
{
    ++m_closeJob;
    m_closePending = false;
    dismiss();
}

void AgentLoginPanel::copyCode()
{
    if (!m_status || !m_status->code)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(*m_status->code));
    m_copied = true;
    if (m_copy)
        m_copy->setText(QStringLiteral("Copied"));
    m_state.clock().after(LoginRules::copiedShown, this, [this, job = ++m_copyJob] {
        if (job != m_copyJob)
            return;
        m_copied = false;
        if (m_copy)
            m_copy->setText(QStringLiteral("Copy"));
    });
}

void AgentLoginPanel::openLink()
{
    if (!m_status)
        return;
    if (const auto link = LoginRules::signInLink(m_status->url))
        m_state.operations().openInBrowser(*link);
}

void AgentLoginPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::fill.in(*this));
    painter.drawRoundedRect(QRectF(rect()), 9, 9);
}
