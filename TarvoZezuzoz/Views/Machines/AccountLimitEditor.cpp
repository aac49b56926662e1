#include "AccountLimitEditor.h"

#include "MachineSetupParts.h"

#include <TarvoZezuzoz/Components/EqualDigitsLabel.h>
#include <TarvoZezuzoz/Components/Visibility.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Machines/AccountLimitRules.h>
#include <TarvoZezuzoz/Models/UsageSummary.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Usage/UsageBar.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>

namespace accountlimitparts {

// The Claude Code product colour; Codex accounts use it for their bars too.
constexpr ThemeColor claudeColor = ProductMark::claude;
constexpr int chipHeight = 18;
constexpr int chipPadding = 6;

// The plan as a small capsule in the fixed-width font.
QWidget* planChip(const std::string& plan)
{
    auto* chip = new MachineSetupBox(Theme::fill, std::nullopt, chipHeight / 2.0);
    chip->setObjectName(QStringLiteral("limit.plan"));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(chipPadding, 0, chipPadding, 0);
    auto* name = new ThemedLabel(QString::fromStdString(plan), Theme::textMuted, Theme::monospacedFont(11));
    name->setObjectName(QStringLiteral("limit.plan.text"));
    row->addWidget(name);
    chip->setFixedHeight(chipHeight);
    return chip;
}

QWidget* productMark(UsageProduct product)
{
    auto* mark = new ProductMark(product == UsageProduct::codex);
    mark->setObjectName(QStringLiteral("limit.mark"));
    return mark;
}

} // namespace accountlimitparts

using namespace accountlimitparts;

// One window's row: its switch and level, and, while the cap is set, the bar, slider and note.
struct AccountLimitEditor::CapRow {
    UsageWindow window;
    std::optional<double> UsageLimit::*cap = nullptr;
    QCheckBox* toggle = nullptr;
    EqualDigitsLabel* level = nullptr;
    QWidget* details = nullptr;
    UsageBar* bar = nullptr;
    QSlider* slider = nullptr;
    ThemedLabel* note = nullptr;

    void show(const UsageLimit& limit) const
    {
        const std::optional<double>& value = limit.*cap;
        const bool reached = AccountLimitRules::reached(value, window.used);
        const QSignalBlocker toggleBlocker(toggle);
        const QSignalBlocker sliderBlocker(slider);
        toggle->setChecked(value.has_value());
        level->setText(QString::fromStdString(AccountLimitRules::capText(value)));
        level->setFont(value ? Theme::font(12.5, QFont::DemiBold) : Theme::font(12));
        level->setColor(value ? (reached ? Theme::State::awaitingApproval : Theme::text) : Theme::textFaint);
        setShown(details, value.has_value());
        if (!value)
            return;
        bar->bind(window.used, reached ? Theme::State::awaitingApproval : claudeColor, *value);
        slider->setValue(AccountLimitRules::stepPosition(*value));
        note->setText(QString::fromStdString(AccountLimitRules::capNote(window, *value)));
        note->setColor(reached ? Theme::State::awaitingApproval : Theme::textMuted);
    }
};

AccountLimitEditor::AccountLimitEditor(UsageAccount account, UsageLimit limit, QWidget* parent)
    : QWidget(parent), m_account(std::move(account)), m_limit(std::move(limit))
{
    setObjectName(QStringLiteral("limit.") + QString::fromStdString(m_account.id));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(12);
    buildHeader();
    if (const UsageWindow* session = UsageSummary::sessionWindow(m_account))
        addCapRow(QStringLiteral("5-hour session"), QStringLiteral("limit.session"), *session, &UsageLimit::session);
    if (const UsageWindow* week = UsageSummary::weekWindow(m_account))
        addCapRow(QStringLiteral("Week"), QStringLiteral("limit.week"), *week, &UsageLimit::weekly);
    refresh();
}

AccountLimitEditor::~AccountLimitEditor() = default;

void AccountLimitEditor::setLimit(const UsageLimit& limit)
{
    if (limit == m_limit)
        return;
    m_limit = limit;
    refresh();
}

void AccountLimitEditor::buildHeader()
{
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(productMark(m_account.product));
    header->addWidget(ThemedLabel::line(QString::fromStdString(AccountLimitRules::productName(m_account.product)), Theme::text,
                                        Theme::font(13, QFont::DemiBold), nullptr, QStringLiteral("limit.product")));
    header->addWidget(planChip(m_account.plan));
    header->addWidget(ThemedLabel::line(QString::fromStdString(m_account.accountName.value_or(std::string())), Theme::textMuted, Theme::font(12),
                                        nullptr, QStringLiteral("limit.accountName")));
    header->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->addLayout(header);
}

void AccountLimitEditor::addCapRow(const QString& title, const QString& name, const UsageWindow& window,
                                   std::optional<double> UsageLimit::*cap)
{
    auto row = std::make_unique<CapRow>();
    row->window = window;
    row->cap = cap;
    auto* holder = new QWidget(this);
    holder->setObjectName(name);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);

    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    row->toggle = new QCheckBox(holder);
    row->toggle->setObjectName(name + QStringLiteral(".toggle"));
    row->toggle->setAccessibleName(title);
    line->addWidget(row->toggle);
    line->addWidget(ThemedLabel::line(title, Theme::text, Theme::font(12.5, QFont::Medium), nullptr, name + QStringLiteral(".title")));
    line->addStretch(1);
    // "Stop at N%" keeps its width as the slider moves: its digits are of one width.
    row->level = new EqualDigitsLabel(Theme::text, Theme::font(12.5, QFont::DemiBold), holder);
    row->level->setObjectName(name + QStringLiteral(".level"));
    line->addWidget(row->level);
    column->addLayout(line);

    row->details = new QWidget(holder);
    auto* details = new QVBoxLayout(row->details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(7);
    row->bar = new UsageBar(UsageBarLook{7, UsageBarLook::Marker::cap}, row->details);
    row->bar->setObjectName(name + QStringLiteral(".bar"));
    details->addWidget(row->bar);
    row->slider = new QSlider(Qt::Horizontal, row->details);
    row->slider->setObjectName(name + QStringLiteral(".slider"));
    row->slider->setAccessibleName(title);
    row->slider->setRange(AccountLimitRules::stepPosition(AccountLimitRules::lowestCap),
                          AccountLimitRules::stepPosition(AccountLimitRules::highestCap));
    row->slider->setPageStep(1);
    details->addWidget(row->slider);
    row->note = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(11.5), nullptr, name + QStringLiteral(".note"));
    details->addWidget(row->note);
    column->addWidget(row->details);
    layout()->addWidget(holder);

    connect(row->toggle, &QCheckBox::toggled, this, [this, cap](bool on) { edit(cap, AccountLimitRules::switched(on)); });
    connect(row->slider, &QSlider::valueChanged, this, [this, cap](int position) {
        using namespace AccountLimitRules;
        edit(cap, sliderValue(positionValue(position), lowestCap, highestCap));
    });
    m_rows.push_back(std::move(row));
}

void AccountLimitEditor::edit(std::optional<double> UsageLimit::*cap, std::optional<double> value)
{
    UsageLimit changed = m_limit;
    changed.*cap = value;
    if (changed == m_limit)
        return;
    setLimit(changed);
    emit limitEdited(m_limit);
}

void AccountLimitEditor::refresh()
{
    for (const auto& row : m_rows)
        row->show(m_limit);
}
