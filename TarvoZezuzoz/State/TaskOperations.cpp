#include <TarvoZezuzoz/State/TaskOperations.h>

TaskOperations::TaskOperations(AppState& state)
    : m_state(state)
{
    followSteerAnswers();
}
