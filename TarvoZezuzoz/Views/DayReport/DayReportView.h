#pragma once

// The day report page: one local day of the factory's work as the factory sums it up, section by
// section, with the day before, the day after and today a click away, and the whole report copied
// as Markdown or for Slack. It asks for the day it shows when it opens, when the day changes, when
// a task changes state anywhere and when the connection comes back; an answer for another day is
// never shown for this one.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <TarvoKit/Wire/Statistics.h>

#include <QDate>
#include <QVariant>
#include <QWidget>

#include <optional>
#include <string>

class AppState;
class QAbstractButton;
class QStackedWidget;
class QVBoxLayout;
class ThemedLabel;

class DayReportView final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* demo = "DayReportView.demo";
    static constexpr int copiedMilliseconds = 2000;

    explicit DayReportView(AppState& state, QWidget* parent = nullptr);

    const QDate& day() const { return m_day; }
    // Moves by whole days; never past today.
    void step(int days);
    void showToday();
    // Puts the text on the clipboard and confirms it under the label for two seconds.
    void copy(const std::string& text, const QString& label);
    const std::optional<QString>& copied() const { return m_copied; }

private:
    QWidget* buildHeader();
    QWidget* buildFooter();
    QDate today() const;
    bool factoryLive() const;
    // The client's report when it covers the day shown.
    const Wire::DayReport* shownReport() const;
    void ask();
    void refresh();
    void showReport(const Wire::DayReport& report);
    void demoPosted(const QString& name, const QVariant& object);

    AppState& m_state;
    QDate m_day;
    std::optional<QString> m_copied;
    std::string m_feedKey;
    bool m_wasLive = false;
    ThemedLabel* m_date = nullptr;
    QAbstractButton* m_todayButton = nullptr;
    QAbstractButton* m_nextButton = nullptr;
    QStackedWidget* m_body = nullptr;
    ThemedLabel* m_message = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_report = nullptr;
    ThemedLabel* m_empty = nullptr;
    QVBoxLayout* m_sections = nullptr;
    // The confirmation of the last copy: its check and its words.
    QWidget* m_copiedRow = nullptr;
    ThemedLabel* m_copiedLabel = nullptr;
    // What the section cards were made from, so that an equal answer keeps them.
    std::vector<Wire::ReportSection> m_shownSections;
    CoalescedCall m_refresh;
};
