#include <TarvoZezuzoz/Views/Settings/SettingsKit.h>

#include <TarvoZezuzoz/Components/BottomAnchor.h>
#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Views/Connectors/SettingsParts.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace SettingsKit {

QFont caption()
{
    return Theme::font(11.5);
}

} // namespace SettingsKit

void settingsRowPadding(QWidget& row, QHBoxLayout& layout)
{
    layout.setContentsMargins(16, 11, 16, 11);
    row.setMinimumHeight(44);
}

void settingsRowPadding(QWidget& row, QVBoxLayout& layout)
{
    layout.setContentsMargins(16, 11, 16, 11);
    row.setMinimumHeight(44);
}

SettingsTitle::SettingsTitle(const QString& title, const std::optional<QString>& subtitle, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settings.title"));
    m_line = new QHBoxLayout(this);
    m_line->setContentsMargins(0, 0, 0, 0);
    auto* words = new QVBoxLayout;
    words->setSpacing(6);
    m_title = new ThemedLabel(title, Theme::text, Theme::font(20, QFont::Bold), this);
    m_title->setObjectName(QStringLiteral("settings.pane.title"));
    words->addWidget(m_title);
    if (subtitle) {
        m_subtitle = new ThemedLabel(*subtitle, Theme::textMuted, Theme::font(12), this);
        m_subtitle->setObjectName(QStringLiteral("settings.pane.subtitle"));
        m_subtitle->setWordWrap(true);
        words->addWidget(m_subtitle);
    }
    m_line->addLayout(words, 1);
    m_line->addSpacing(12);
}

void SettingsTitle::setAccessory(QWidget* accessory)
{
    m_accessory = accessory;
    m_line->addWidget(accessory, 0, Qt::AlignTop);
}

SettingsPane::SettingsPane(const QString& title, const std::optional<QString>& subtitle, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("settings.pane"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settings.pane.content"));
    viewport()->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(36, 28, 36, 36);
    column->setSpacing(28);
    m_title = new SettingsTitle(title, subtitle, content);
    column->addWidget(m_title);
    m_body = new QVBoxLayout;
    m_body->setSpacing(28);
    column->addLayout(m_body);
    column->addStretch(1);
    setWidget(content);
    // The scroll area fills its widget with the window colour; the pane's own colour, painted
    // under it, is what shows.
    content->setAutoFillBackground(false);
}

void SettingsPane::setAccessory(QWidget* accessory)
{
    m_title->setAccessory(accessory);
}

void SettingsPane::add(QWidget* item)
{
    m_body->addWidget(item);
}

void SettingsPane::startAtBottom()
{
    BottomAnchor::attach(*this);
}

void SettingsPane::paintEvent(QPaintEvent* event)
{
    QPainter(viewport()).fillRect(viewport()->rect(), SettingsKit::paneBG.in(*this));
    QScrollArea::paintEvent(event);
}

SettingsCard::SettingsCard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settings.card"));
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(1);
}

void SettingsCard::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, 10, Theme::cardBG, SettingsKit::groupStroke);
    QPainter painter(this);
    bool first = true;
    for (int index = 0; index < m_rows->count(); ++index) {
        const QWidget* row = m_rows->itemAt(index)->widget();
        if (!row || row->isHidden())
            continue;
        if (!first)
            painter.fillRect(QRect(16, row->geometry().top() - 1, width() - 32, 1), Theme::border.in(*this));
        first = false;
    }
}

SettingsSection::SettingsSection(const std::optional<QString>& title, const std::optional<QString>& caption, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settings.section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_header = new QWidget(this);
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(6, 0, 6, 0);
    m_title = new ThemedLabel(QString(), Theme::text, Theme::font(13, QFont::DemiBold), m_header);
    m_title->setObjectName(QStringLiteral("settings.section.title"));
    header->addWidget(m_title);
    header->addStretch(1);
    m_accessory = new QHBoxLayout;
    header->addLayout(m_accessory);
    column->addWidget(m_header);
    m_card = new SettingsCard(this);
    column->addWidget(m_card);
    m_caption = new ThemedLabel(QString(), Theme::textMuted, SettingsKit::caption(), this);
    m_caption->setObjectName(QStringLiteral("settings.section.caption"));
    m_caption->setWordWrap(true);
    m_caption->setContentsMargins(6, 0, 6, 0);
    column->addWidget(m_caption);
    setTitle(title);
    setCaption(caption);
}

void SettingsSection::setTitle(const std::optional<QString>& title)
{
    m_title->setText(title.value_or(QString()));
    m_title->setVisible(title.has_value());
    showHeader();
}

void SettingsSection::setCaption(const std::optional<QString>& caption)
{
    m_caption->setText(caption.value_or(QString()));
    m_caption->setVisible(caption.has_value());
}

void SettingsSection::setAccessory(QWidget* accessory)
{
    m_accessory->addWidget(accessory);
    showHeader();
}

QWidget* SettingsSection::addRow(QWidget* row)
{
    m_card->rows().addWidget(row);
    return row;
}

void SettingsSection::showHeader()
{
    m_header->setVisible(!m_title->isHidden() || m_accessory->count() > 0);
}

SettingsRow::SettingsRow(const QString& label, const std::optional<QString>& detail, QWidget* parent) : QWidget(parent)
{
    auto* line = new QHBoxLayout(this);
    settingsRowPadding(*this, *line);
    line->setSpacing(16);
    auto* words = new QVBoxLayout;
    words->setSpacing(3);
    m_label = new ThemedLabel(label, Theme::text, Theme::font(13), this);
    m_label->setObjectName(QStringLiteral("settings.row.label"));
    m_label->setWordWrap(true);
    m_detail = new ThemedLabel(QString(), Theme::textMuted, SettingsKit::caption(), this);
    m_detail->setObjectName(QStringLiteral("settings.row.detail"));
    m_detail->setWordWrap(true);
    words->addWidget(m_label);
    words->addWidget(m_detail);
    line->addLayout(words, 1);
    m_trailing = new QHBoxLayout;
    m_trailing->setSpacing(10);
    line->addLayout(m_trailing);
    setDetail(detail);
}

void SettingsRow::setLabel(const QString& label)
{
    m_label->setText(label);
}

void SettingsRow::setDetail(const std::optional<QString>& detail, ThemeColor color)
{
    m_detail->setText(detail.value_or(QString()));
    m_detail->setColor(color);
    m_detail->setVisible(detail.has_value());
}

SettingsValueRow::SettingsValueRow(const QString& label, const QString& value, QWidget* parent) : SettingsRow(label, std::nullopt, parent)
{
    m_value = new ThemedLabel(QString(), Theme::textMuted, Theme::font(13), this);
    m_value->setObjectName(QStringLiteral("settings.row.value"));
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    trailing().addWidget(m_value, 1);
    setValue(value);
}

void SettingsValueRow::setValue(const QString& value)
{
    m_full = value;
    m_value->setToolTip(value);
    elide();
}

QString SettingsValueRow::value() const
{
    return m_full;
}

void SettingsValueRow::resizeEvent(QResizeEvent* event)
{
    SettingsRow::resizeEvent(event);
    elide();
}

void SettingsValueRow::elide()
{
    const int room = std::max(60, width() - label().sizeHint().width() - 64);
    m_value->setMinimumWidth(std::min(room, QFontMetrics(m_value->font()).horizontalAdvance(m_full)));
    m_value->setText(QFontMetrics(m_value->font()).elidedText(m_full, Qt::ElideMiddle, room));
}

SettingsToggle::SettingsToggle(const QString& label, const std::optional<QString>& detail, QWidget* parent)
    : SettingsRow(label, detail, parent)
{
    m_toggle = new QCheckBox(this);
    m_toggle->setObjectName(QStringLiteral("settings.toggle"));
    m_toggle->setAccessibleName(label);
    trailing().addWidget(m_toggle);
}

void SettingsToggle::show(bool on)
{
    const QSignalBlocker quiet(m_toggle);
    m_toggle->setChecked(on);
}

SettingsPicker::SettingsPicker(const QString& label, const QStringList& options, QWidget* parent) : SettingsRow(label, std::nullopt, parent)
{
    m_picker = new QComboBox(this);
    m_picker->setObjectName(QStringLiteral("settings.picker"));
    m_picker->setAccessibleName(label);
    m_picker->addItems(options);
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    trailing().addWidget(m_picker);
}

SettingsButtonRow::SettingsButtonRow(const QString& label, const QString& button, QWidget* parent) : SettingsRow(label, std::nullopt, parent)
{
    m_value = new ThemedLabel(QString(), Theme::textMuted, Theme::font(12), this);
    m_value->setObjectName(QStringLiteral("settings.row.value"));
    m_value->hide();
    m_button = new QPushButton(button, this);
    m_button->setObjectName(QStringLiteral("settings.row.button"));
    trailing().addWidget(m_value);
    trailing().addWidget(m_button);
}

void SettingsButtonRow::setValue(const std::optional<QString>& value)
{
    m_value->setText(value.value_or(QString()));
    m_value->setVisible(value.has_value());
}

SettingsBlock::SettingsBlock(int spacing, QWidget* parent) : QWidget(parent)
{
    m_content = new QVBoxLayout(this);
    settingsRowPadding(*this, *m_content);
    m_content->setSpacing(spacing);
}

SettingsNote::SettingsNote(const QString& text, Symbol symbol, ThemeColor color, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settings.note"));
    auto* line = new QHBoxLayout(this);
    settingsRowPadding(*this, *line);
    line->setSpacing(6);
    m_symbol = new SymbolView(symbol, color, 12, this);
    m_text = new ThemedLabel(text, color, Theme::font(12), this);
    m_text->setObjectName(QStringLiteral("settings.note.text"));
    m_text->setWordWrap(true);
    line->addWidget(m_symbol, 0, Qt::AlignTop);
    line->addWidget(m_text, 1);
}

void SettingsNote::set(const QString& text, Symbol symbol, ThemeColor color)
{
    m_text->setText(text);
    m_text->setColor(color);
    m_symbol->setSymbol(symbol);
    m_symbol->setColor(color);
}

QString SettingsNote::text() const
{
    return m_text->text();
}

const Symbol& SettingsNote::symbol() const
{
    return m_symbol->symbol();
}

SettingsTile::SettingsTile(Symbol symbol, ThemeColor color, int size, QWidget* parent) : QWidget(parent), m_symbol(symbol), m_color(color)
{
    setFixedSize(size, size);
}

void SettingsTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = m_color.in(*this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, base.lighter(112));
    shade.setColorAt(1, base.darker(108));
    QPainterPath square;
    square.addRoundedRect(QRectF(rect()), width() * 0.26, height() * 0.26);
    painter.fillPath(square, shade);
    const double side = width() / 2.0;
    const QPixmap symbol = Icons::pixmap(m_symbol, Qt::white, side, devicePixelRatioF());
    painter.drawPixmap(QRectF((width() - side) / 2, (height() - side) / 2, side, side), symbol, QRectF(symbol.rect()));
}

QWidget* settingsNotConnected(const QString& name, const QString& detail, QWidget* parent)
{
    return settingsUnavailable(name, QStringLiteral("Not connected"), "network.slash"_symbol, detail, parent);
}

SettingsNote* adminsOnlyNote(QWidget* parent, const QString& text)
{
    auto* note = new SettingsNote(text, "lock"_symbol, Theme::textMuted, parent);
    note->setObjectName(QStringLiteral("settings.adminsOnly"));
    return note;
}
