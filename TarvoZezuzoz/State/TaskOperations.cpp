#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

TaskOperations::TaskOperations(AppState& state)
    : m_state(state),
      m_mockAcceptances(ZezuzozData::seedAcceptances())
{
    followSteerAnswers();
}
