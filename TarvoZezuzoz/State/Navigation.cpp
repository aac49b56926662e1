#include <TarvoZezuzoz/State/Navigation.h>

#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/Told.h>

#include <utility>

namespace {

std::string foldKey(std::string_view taskId, TaskPageSection section)
{
    std::string key(taskId);
    key += '#';
    key += rawValue(section);
    return key;
}

std::string foldedKey(std::string_view taskId, TaskPageSection section)
{
    std::string key = foldKey(taskId, section);
    key += '!';
    return key;
}

} // namespace

Navigation::Navigation(DefaultsStore& boardDefaults, Moves moves)
    : m_boardDefaults(boardDefaults),
      m_moves(std::move(moves)),
      m_destination(Destination::goal(std::string(startGoal))),
      m_selectedTask(startTask)
{
    m_taskOpening = m_boardDefaults.string("taskOpening") == "panel" ? TaskOpening::panel : TaskOpening::fullView;
    m_boardDefaults.removeObject("taskPanel");
    m_showInspector = m_taskOpening == TaskOpening::panel && m_boardDefaults.boolValue("taskPanelOpen");
}

void Navigation::assignDestination(Destination destination)
{
    assignTelling(*this, m_destination, std::move(destination), &Navigation::changed);
}

void Navigation::setFocusedTask(std::optional<std::string> id)
{
    if (assignTelling(*this, m_focusedTask, std::move(id), &Navigation::changed) && m_focusedTask)
        m_moves.loadIfMissing(*m_focusedTask);
}

void Navigation::showLiveSession(LiveSessionShown session)
{
    assignTelling(*this, m_liveSessionShown, std::optional(std::move(session)), &Navigation::changed);
}

void Navigation::closeLiveSession()
{
    assignTelling(*this, m_liveSessionShown, std::nullopt, &Navigation::changed);
}

void Navigation::setSelectedTask(std::string id)
{
    if (assignTelling(*this, m_selectedTask, std::move(id), &Navigation::changed))
        m_moves.loadIfMissing(m_selectedTask);
}

void Navigation::setTaskOpening(TaskOpening opening)
{
    assignTelling(*this, m_taskOpening, opening, &Navigation::changed);
    m_boardDefaults.setString("taskOpening", opening == TaskOpening::panel ? "panel" : "fullView");
    if (opening == TaskOpening::fullView && m_showInspector)
        m_moves.closeTaskPanel();
}

void Navigation::setShowInspector(bool show)
{
    assignTelling(*this, m_showInspector, show, &Navigation::changed);
}

void Navigation::setKeyboardCursor(std::optional<std::string> id)
{
    assignTelling(*this, m_keyboardCursor, std::move(id), &Navigation::changed);
}

void Navigation::setNavLayout(TaskKeyNav::Layout layout)
{
    setNavLayout(std::make_shared<const TaskKeyNav::Layout>(std::move(layout)));
}

void Navigation::setNavLayout(std::shared_ptr<const TaskKeyNav::Layout> layout)
{
    if (layout == m_navLayout || *layout == *m_navLayout)
        return;
    m_navLayout = std::move(layout);
    emit changed();
}

void Navigation::setNavList(std::vector<std::string> ids)
{
    assignTelling(*this, m_navList, std::move(ids), &Navigation::changed);
}

void Navigation::setPageRestored(bool restored)
{
    assignTelling(*this, m_pageRestored, restored, &Navigation::changed);
}

// A person's explicit choice wins over the section's default; at most one choice per section.
bool Navigation::isFolded(std::string_view taskId, TaskPageSection section, bool byDefault) const
{
    if (m_sectionFolds.contains(foldKey(taskId, section)))
        return false;
    return byDefault || m_sectionFolds.contains(foldedKey(taskId, section));
}

void Navigation::setFolded(std::string_view taskId, TaskPageSection section, bool folded)
{
    const std::string open = foldKey(taskId, section);
    const std::string closed = foldedKey(taskId, section);
    m_sectionFolds.erase(folded ? open : closed);
    emit foldsChanged();
    m_sectionFolds.insert(folded ? closed : open);
    emit foldsChanged();
}
