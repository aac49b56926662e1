#include <TarvoZezuzoz/State/TaskOperations.h>

#include <utility>

TaskOperations::TaskOperations(ZezuzozClient& client, const TaskSource& taskSource, const ZezuzozRecords& factory,
    const LiveData& liveData, Clock& clock, const DefaultsStore& appDefaults, DemoOrganisation& demo, Sheets& sheets, Moves moves)
    : m_client(client),
      m_taskSource(taskSource),
      m_factory(factory),
      m_liveData(liveData),
      m_clock(clock),
      m_appDefaults(appDefaults),
      m_demo(demo),
      m_sheets(sheets),
      m_moves(std::move(moves))
{
    followSteerAnswers();
}
