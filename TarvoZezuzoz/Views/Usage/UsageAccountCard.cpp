#include <TarvoZezuzoz/Views/Usage/UsageAccountCard.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/Avatar/Facepile.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/UsageSummary.h>
#include <TarvoZezuzoz/Models/Usage/UsageScreenRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Usage/UsageBar.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

using namespace SymbolLiterals;

namespace usageaccountcardparts {

QString cardText(const std::string& text)
{
    return QString::fromStdString(text);
}

ThemeColor meterColor(const UsageWindow& window, UsageProduct product)
{
    switch (UsageScreenRules::meter(window, product)) {
    case UsageScreenRules::Meter::cancelled: return Theme::State::cancelled;
    case UsageScreenRules::Meter::awaitingApproval: return Theme::State::awaitingApproval;
    case UsageScreenRules::Meter::claude: return ProductMark::claude;
    case UsageScreenRules::Meter::accent: return Theme::accent;
    }
    return Theme::accent;
}

} // namespace usageaccountcardparts

using namespace usageaccountcardparts;

// One window: its title and share, the meter, and when it resets or runs out.
class UsageWindowRow final : public QWidget {
public:
    explicit UsageWindowRow(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); }

    void bind(const UsageWindow& window, UsageProduct product)
    {
        m_window = window;
        m_product = product;
        setObjectName(QStringLiteral("usage.window.") + cardText(window.label));
        setToolTip({});
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const double height = QFontMetricsF(Theme::font(13.5, QFont::Medium)).height() + 7 + 12 + 7 + QFontMetricsF(Theme::font(12)).height();
        return {300, int(std::ceil(height))};
    }

    QString resetLine() const
    {
        QString line = cardText(UsageScreenRules::resetText(m_window));
        if (UsageScreenRules::runsOutEarly(m_window))
            line += QStringLiteral(" · Out ") + cardText(*m_window.runsOutAt) + QStringLiteral(" at this pace");
        return line;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor meter = meterColor(m_window, m_product).in(*this);
        const QFont labelFont = Theme::font(13.5, QFont::Medium);
        const double titleHeight = QFontMetricsF(labelFont).height();
        const QString percent = cardText(UsageSummary::percent(m_window.used));
        const QFont percentFont = Theme::monospacedFont(13.5, QFont::Medium);
        painter.setFont(percentFont);
        painter.setPen(UsageScreenRules::strongPercent(m_window) ? meter : Theme::text.in(*this));
        painter.drawText(QRectF(0, 0, width(), titleHeight), Qt::AlignRight | Qt::AlignVCenter, percent);
        painter.setFont(labelFont);
        painter.setPen(Theme::text.in(*this));
        const QString label = cardText(m_window.label);
        painter.drawText(QRectF(0, 0, width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, label);
        const double labelWidth = QFontMetricsF(labelFont).horizontalAdvance(label);
        painter.setFont(Theme::monospacedFont(11.5));
        painter.setPen(Theme::textFaint.in(*this));
        painter.drawText(QRectF(labelWidth + 7, 0, width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, cardText(m_window.span));
        paintUsageBar(painter, QRectF(0, titleHeight + 7, width(), 12), m_window.used, meter, Theme::fill.in(*this), Theme::textFaint.in(*this),
                      UsageScreenRules::pace(m_window));
        const QFont resetFont = Theme::font(12);
        const QRectF reset(0, titleHeight + 7 + 12 + 7, width(), QFontMetricsF(resetFont).height());
        painter.setFont(resetFont);
        painter.setPen(Theme::textMuted.in(*this));
        const QString resets = cardText(UsageScreenRules::resetText(m_window));
        painter.drawText(reset, Qt::AlignLeft | Qt::AlignVCenter, resets);
        if (!UsageScreenRules::runsOutEarly(m_window))
            return;
        double x = QFontMetricsF(resetFont).horizontalAdvance(resets) + 6;
        painter.setPen(Theme::textFaint.in(*this));
        painter.drawText(QRectF(x, reset.top(), 10, reset.height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("·"));
        x += 12;
        const QColor warning = Theme::State::awaitingApproval.in(*this);
        painter.drawPixmap(QPointF(x, reset.center().y() - 5), Icons::pixmap("exclamationmark.triangle.fill"_symbol, warning, 10, devicePixelRatioF()));
        x += 14;
        painter.setPen(warning);
        painter.drawText(QRectF(x, reset.top(), width() - x, reset.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Out ") + cardText(*m_window.runsOutAt) + QStringLiteral(" at this pace"));
    }

private:
    UsageWindow m_window;
    UsageProduct m_product = UsageProduct::claudeCode;
};

UsageAccountCard::UsageAccountCard(QWidget* parent) : UsageCard(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    QVBoxLayout& stack = column();

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    m_mark = new ProductMark(false, this);
    m_product = new ThemedLabel(QString(), Theme::text, Theme::font(18, QFont::DemiBold), this);
    m_plan = new ThemedLabel(QString(), Theme::textMuted, Theme::monospacedFont(11.5), this);
    m_plan->setObjectName(QStringLiteral("usage.plan"));
    m_plan->setContentsMargins(8, 0, 8, 0);
    m_plan->setFixedHeight(22);
    m_refreshButton = new QPushButton(this);
    m_refreshButton->setObjectName(QStringLiteral("usage.refresh"));
    m_refreshButton->setFlat(true);
    m_refreshButton->setFixedSize(28, 28);
    m_turn = new QVariantAnimation(this);
    m_turn->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& angle) {
        m_turned = angle.toDouble();
        tintRefresh();
    });
    tintRefresh();
    connect(m_refreshButton, &QPushButton::clicked, this, &UsageAccountCard::refresh);
    header->addWidget(m_mark);
    header->addWidget(m_product);
    header->addWidget(m_plan);
    header->addStretch(1);
    header->addWidget(m_refreshButton);
    stack.addLayout(header);
    stack.addSpacing(8);

    m_ownerRow = new QHBoxLayout;
    m_ownerRow->setSpacing(7);
    m_accountName = new ThemedLabel(QString(), Theme::text, Theme::font(13, QFont::Medium), this);
    m_accountName->setObjectName(QStringLiteral("usage.accountName"));
    m_pencil = new SymbolView("pencil"_symbol, Theme::textFaint, 10.5, this);
    m_machines = new ThemedLabel(QString(), Theme::textMuted, Theme::font(13), this);
    m_machines->setObjectName(QStringLiteral("usage.machines"));
    m_ownerRow->addWidget(m_accountName);
    m_ownerRow->addWidget(m_pencil);
    m_ownerRow->addWidget(m_machines);
    m_ownerRow->addStretch(1);
    stack.addLayout(m_ownerRow);
    stack.addSpacing(18);

    m_windowsBox = new QVBoxLayout;
    m_windowsBox->setSpacing(18);
    m_freeResets = ThemedLabel::wrapped(QString(), Theme::text, Theme::font(12.5), this, QStringLiteral("usage.freeResets"));
    m_freeResets->setTextFormat(Qt::RichText);
    m_windowsBox->addWidget(m_freeResets);
    stack.addLayout(m_windowsBox);
    stack.addSpacing(18);

    m_agentsRow = new QHBoxLayout;
    m_agentsRow->setSpacing(8);
    m_agentsText = new ThemedLabel(QString(), Theme::text, Theme::font(12.5), this);
    m_agentsText->setObjectName(QStringLiteral("usage.agents"));
    m_agentsTail = new ThemedLabel(QStringLiteral("running on this account"), Theme::textMuted, Theme::font(12.5), this);
    m_agentsRow->addWidget(m_agentsText);
    m_agentsRow->addWidget(m_agentsTail);
    m_agentsRow->addStretch(1);
    stack.addLayout(m_agentsRow);
    stack.addSpacing(16);
    stack.addWidget(new Hairline(false, this));
    stack.addSpacing(16);
    m_updated = new ThemedLabel(QString(), Theme::textMuted, Theme::monospacedFont(11.5), this);
    m_updated->setObjectName(QStringLiteral("usage.updated"));
    m_source = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(12), this, QStringLiteral("usage.source"));
    stack.addWidget(m_updated);
    stack.addSpacing(5);
    stack.addWidget(m_source);
}

UsageAccountCard::~UsageAccountCard() = default;

// The refresh symbol is drawn in the muted text colour of the scheme the card is shown in, turned
// as far as its spin has come.
void UsageAccountCard::tintRefresh()
{
    const qreal ratio = devicePixelRatioF();
    const QPixmap symbol = Icons::pixmap("arrow.clockwise"_symbol, Theme::textMuted.in(*this), 12.5, ratio);
    QPixmap turned(symbol.size());
    turned.setDevicePixelRatio(ratio);
    turned.fill(Qt::transparent);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = QRectF(QPointF(0, 0), symbol.deviceIndependentSize()).center();
    painter.translate(centre);
    painter.rotate(std::fmod(m_turned, 360.0));
    painter.translate(-centre);
    painter.drawPixmap(0, 0, symbol);
    painter.end();
    m_refreshButton->setIcon(QIcon(turned));
}

void UsageAccountCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange && m_refreshButton)
        tintRefresh();
    UsageCard::changeEvent(event);
}

void UsageAccountCard::bind(const UsageAccount& account, std::function<void(UsageAccount)> refresh)
{
    m_account = account;
    m_refresh = std::move(refresh);
    setObjectName(QStringLiteral("usage.card.") + cardText(account.id));
    const bool codex = account.product == UsageProduct::codex;
    m_mark->setCodex(codex);
    m_product->setText(codex ? QStringLiteral("Codex") : QStringLiteral("Claude Code"));
    m_plan->setText(cardText(account.plan));
    m_refreshButton->setVisible(static_cast<bool>(m_refresh));
    m_refreshButton->setToolTip(QStringLiteral("Ask ") + cardText(account.updatedFrom) + QStringLiteral(" for a fresh reading"));
    m_accountName->setText(account.accountName ? cardText(*account.accountName) : QStringLiteral("Account not reported"));
    m_accountName->setColor(account.accountName ? Theme::text : Theme::textMuted);
    m_accountName->setFont(Theme::font(13, account.accountName ? QFont::Medium : QFont::Normal));
    m_pencil->setVisible(account.accountName.has_value());
    m_machines->setText(cardText(UsageScreenRules::machinesText(account.machines)));
    m_machines->setToolTip(cardText(UsageScreenRules::machinesTooltip(account.machines)));
    while (m_windows.size() > account.windows.size()) {
        UsageWindowRow* row = m_windows.back();
        m_windows.pop_back();
        m_windowsBox->removeWidget(row);
        row->deleteLater();
    }
    while (m_windows.size() < account.windows.size()) {
        auto* row = new UsageWindowRow(this);
        m_windowsBox->insertWidget(int(m_windows.size()), row);
        m_windows.push_back(row);
    }
    for (std::size_t index = 0; index < account.windows.size(); ++index)
        m_windows[index]->bind(account.windows[index], account.product);
    m_freeResets->setVisible(account.freeResets.has_value());
    if (account.freeResets)
        m_freeResets->setText(QStringLiteral("<b>%1 free full resets</b><span style=\"color:%2\"> available on this account.</span>")
                                  .arg(*account.freeResets)
                                  .arg(Theme::textMuted.in(*this).name()));
    bindPeople();
    m_updated->setText(QStringLiteral("Updated ") + cardText(account.updated) + QStringLiteral(" from ") + cardText(account.updatedFrom));
    m_source->setText(cardText(account.source));
}

void UsageAccountCard::bindPeople()
{
    // The first binding always makes the owner's mark: a card without an owner shows the person symbol.
    if (!m_owner || m_shownOwner != m_account.owner) {
        m_shownOwner = m_account.owner;
        // Gone at once, so a card bound twice in one turn never shows two marks.
        delete m_owner;
        if (m_account.owner)
            m_owner = new AgentAvatar(*m_account.owner, 18, false, false, this);
        else
            m_owner = new SymbolView("person"_symbol, Theme::textMuted, 11.5, this);
        m_ownerRow->insertWidget(0, m_owner);
    }
    if (m_shownAgents == m_account.agents)
        return;
    m_shownAgents = m_account.agents;
    if (m_agentsFace)
        m_agentsFace->deleteLater();
    const bool none = m_account.agents.empty();
    if (none)
        m_agentsFace = new SymbolView("moon.zzz"_symbol, Theme::textFaint, 11, this);
    else
        m_agentsFace = new Facepile(m_account.agents, 20, Theme::cardBG, this);
    m_agentsRow->insertWidget(0, m_agentsFace);
    QString names;
    for (const Agent& agent : m_account.agents)
        names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + cardText(agent.name);
    m_agentsText->setText(none ? QStringLiteral("No agents routed here") : names);
    m_agentsText->setColor(none ? Theme::textMuted : Theme::text);
    m_agentsTail->setVisible(!none);
}

void UsageAccountCard::refresh()
{
    if (!m_refresh)
        return;
    // One full turn per click, eased in and out; quick clicks add their turns up.
    m_spin += 360;
    m_turn->stop();
    m_turn->setStartValue(m_turned);
    m_turn->setEndValue(m_spin);
    m_turn->setDuration(Motion::shared().duration(800));
    m_turn->start();
    // The control turns while the reading is "taken"; the sample then moves a point.
    QTimer::singleShot(800, this, [this] {
        if (m_refresh)
            m_refresh(UsageScreenRules::refreshed(m_account));
    });
}
