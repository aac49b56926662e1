#pragma once

// The overview's main column: one section per entry of the task state's arrangement, in its order.
// Each section is built by one function that reads as its layout and yields nothing when the task
// has nothing for it. A section that a jump can reach carries its anchor, so the page can scroll to
// it. A section is made again only when what it was built from changed; the others stay as they are.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Models/TaskPage/TaskPageLayout.h>

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;
class TaskFocusView;

class TaskPageMainColumn final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* anchorProperty = "taskPageAnchor";
    static constexpr int sectionSpacing = 30;

    explicit TaskPageMainColumn(TaskFocusView& page, QWidget* parent = nullptr);

    void refresh();
    // The sections shown now, top to bottom (a section with nothing to show is left out).
    std::vector<TaskPageSection> shownSections() const;
    // The section's view, when it is on the page.
    QWidget* sectionView(TaskPageSection section) const;
    // The view that carries this scroll anchor, when one is on the page.
    QWidget* anchored(const QString& anchor) const;

private:
    // A section's row: how its key follows what it is built from, and the function that builds it.
    struct SectionRow;
    static const SectionRow& row(TaskPageSection section);
    QWidget* banners(const ZezuzozTask& task);
    void showBanners(const ZezuzozTask& task);
    QWidget* reviewSummary(const ZezuzozTask& task);
    QWidget* doneWhen(const ZezuzozTask& task);
    QWidget* autoReview(const ZezuzozTask& task);
    QWidget* artifacts(const ZezuzozTask& task);
    QWidget* mockups(const ZezuzozTask& task);
    QWidget* brief(const ZezuzozTask& task);
    QWidget* briefBody(const ZezuzozTask& task);
    QWidget* plan(const ZezuzozTask& task);
    QWidget* timeline(const ZezuzozTask& task);
    // A section the person can fold: a header that toggles the fold memory, its summary while
    // folded, and the content while open.
    QWidget* foldable(TaskPageSection section, const QString& title, const QString& summary, QWidget* content);
    // A titled section that cannot fold.
    QWidget* titled(const QString& title, QWidget* content);
    bool folded(TaskPageSection section, const ZezuzozTask& task) const;

    TaskFocusView& m_page;
    QVBoxLayout* m_stack;
    KeyedWidgets m_sections;
    std::optional<KeyedWidgets> m_bannerParts;
    std::vector<std::pair<TaskPageSection, QWidget*>> m_shown;
};
