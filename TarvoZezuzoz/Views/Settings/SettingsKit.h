#pragma once

// The blocks every settings pane is made of, so that all panes share one look: a pane is a scroll
// under a large title; its body is a column of sections; a section is a header line, a rounded card
// whose rows are parted by hairlines, and a caption under the card; a row is a label (with a detail
// under it) on the left and a control on the right. Blocks hold no data of their own: a pane keeps
// them and sets their texts and states when its data changes, so a row with focus or typed text is
// never made again. A card draws a hairline only between rows that are shown, so a row that a pane
// hides leaves neither a row nor a separator behind.

#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class SymbolView;
class ThemedLabel;

namespace SettingsKit {
inline constexpr ThemeColor paneBG = ThemeColor::hex(0xF2F0F1, 0x161419);
inline constexpr ThemeColor sidebarBG = ThemeColor::hex(0xE8E5E7, 0x211E25);
inline constexpr ThemeColor groupStroke{Rgba::black(0.06), Rgba::white(0.06)};
QFont caption();
} // namespace SettingsKit

// A row's padding, which the kit's rows take and panes give their own row-like views so that they
// line up: 16 on the left and right, 11 above and below, at least 44 high.
void settingsRowPadding(QWidget& row, QHBoxLayout& layout);
void settingsRowPadding(QWidget& row, QVBoxLayout& layout);

// A pane's heading: the title in large bold type, the subtitle under it wrapping onto as many lines
// as it needs, and at the right, when given, a control for the whole pane.
class SettingsTitle final : public QWidget {
    Q_OBJECT

public:
    SettingsTitle(const QString& title, const std::optional<QString>& subtitle, QWidget* parent = nullptr);

    void setAccessory(QWidget* accessory);
    ThemedLabel& title() const { return *m_title; }
    // None when the pane has no subtitle.
    ThemedLabel* subtitle() const { return m_subtitle; }
    QWidget* accessory() const { return m_accessory; }

private:
    QHBoxLayout* m_line;
    ThemedLabel* m_title;
    ThemedLabel* m_subtitle = nullptr;
    QWidget* m_accessory = nullptr;
};

// A pane: its `SettingsTitle` over a column of sections, in a scroll of its own.
class SettingsPane final : public QScrollArea {
    Q_OBJECT

public:
    SettingsPane(const QString& title, const std::optional<QString>& subtitle, QWidget* parent = nullptr);

    void setAccessory(QWidget* accessory);
    SettingsTitle& heading() const { return *m_title; }
    // Sections and free items, 28 apart.
    QVBoxLayout& body() const { return *m_body; }
    void add(QWidget* item);
    // Starts scrolled to the bottom rather than the top, and keeps to it as the pane fills, until
    // the person scrolls.
    void startAtBottom();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsTitle* m_title;
    QVBoxLayout* m_body;
};

// The rounded card of a section: its rows one under the other, a hairline between shown rows.
class SettingsCard final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsCard(QWidget* parent = nullptr);
    QVBoxLayout& rows() const { return *m_rows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_rows;
};

class SettingsSection final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsSection(const std::optional<QString>& title = std::nullopt, const std::optional<QString>& caption = std::nullopt,
                             QWidget* parent = nullptr);

    void setTitle(const std::optional<QString>& title);
    void setCaption(const std::optional<QString>& caption);
    void setAccessory(QWidget* accessory);
    QWidget* addRow(QWidget* row);
    QVBoxLayout& rows() const { return m_card->rows(); }
    SettingsCard& card() const { return *m_card; }
    ThemedLabel& titleLabel() const { return *m_title; }
    ThemedLabel& captionLabel() const { return *m_caption; }

private:
    void showHeader();

    QWidget* m_header;
    ThemedLabel* m_title;
    QHBoxLayout* m_accessory;
    SettingsCard* m_card;
    ThemedLabel* m_caption;
};

// A label and its detail on the left, the caller's controls on the right.
class SettingsRow : public QWidget {
    Q_OBJECT

public:
    explicit SettingsRow(const QString& label, const std::optional<QString>& detail = std::nullopt, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setDetail(const std::optional<QString>& detail, ThemeColor color = Theme::textMuted);
    QHBoxLayout& trailing() const { return *m_trailing; }
    ThemedLabel& label() const { return *m_label; }
    ThemedLabel& detail() const { return *m_detail; }

private:
    ThemedLabel* m_label;
    ThemedLabel* m_detail;
    QHBoxLayout* m_trailing;
};

// A read-only value on one line, cut in the middle when long, selectable.
class SettingsValueRow final : public SettingsRow {
    Q_OBJECT

public:
    SettingsValueRow(const QString& label, const QString& value, QWidget* parent = nullptr);
    void setValue(const QString& value);
    QString value() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString m_full;
    ThemedLabel* m_value;
};

class SettingsToggle final : public SettingsRow {
    Q_OBJECT

public:
    SettingsToggle(const QString& label, const std::optional<QString>& detail = std::nullopt, QWidget* parent = nullptr);
    QCheckBox& toggle() const { return *m_toggle; }
    // Shows the value without telling the pane it changed.
    void show(bool on);
    using SettingsRow::show;

private:
    QCheckBox* m_toggle;
};

class SettingsPicker final : public SettingsRow {
    Q_OBJECT

public:
    SettingsPicker(const QString& label, const QStringList& options, QWidget* parent = nullptr);
    QComboBox& picker() const { return *m_picker; }

private:
    QComboBox* m_picker;
};

class SettingsButtonRow final : public SettingsRow {
    Q_OBJECT

public:
    SettingsButtonRow(const QString& label, const QString& button, QWidget* parent = nullptr);
    QPushButton& button() const { return *m_button; }
    void setValue(const std::optional<QString>& value);
    ThemedLabel& value() const { return *m_value; }

private:
    ThemedLabel* m_value;
    QPushButton* m_button;
};

// Content that is not a label and a control, inset like a row.
class SettingsBlock final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsBlock(int spacing, QWidget* parent = nullptr);
    QVBoxLayout& content() const { return *m_content; }

private:
    QVBoxLayout* m_content;
};

// A one-line notice in a card: a symbol and a text in one colour.
class SettingsNote final : public QWidget {
    Q_OBJECT

public:
    SettingsNote(const QString& text, Symbol symbol, ThemeColor color, QWidget* parent = nullptr);
    void set(const QString& text, Symbol symbol, ThemeColor color);
    QString text() const;
    const Symbol& symbol() const;

private:
    SymbolView* m_symbol;
    ThemedLabel* m_text;
};

// A white symbol on a rounded square of one colour, shaded top to bottom.
class SettingsTile final : public QWidget {
    Q_OBJECT

public:
    SettingsTile(Symbol symbol, ThemeColor color, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol m_symbol;
    ThemeColor m_color;
};

// The page a factory pane shows instead of its content: "Not connected" with its own detail.
QWidget* settingsNotConnected(const QString& name, const QString& detail, QWidget* parent);
// "Only admins can change this."
SettingsNote* adminsOnlyNote(QWidget* parent, const QString& text = QStringLiteral("Only admins can change this."));
