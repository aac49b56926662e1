#include <TarvoZezuzoz/Live/EnrolmentCodes.h>

EnrolmentCodes::EnrolmentCodes(ZezuzozRequests& requests, Fetch fetch, QObject* parent)
    : QObject(parent), m_requests(requests), m_fetch(std::move(fetch))
{
}

EnrolmentCodes::EnrolmentCodes(ZezuzozRequests& requests, QObject* parent)
    : EnrolmentCodes(requests, [&requests](auto done) { return requests.enrollmentCode(std::move(done)); }, parent)
{
}

EnrolmentCodes::~EnrolmentCodes()
{
    cancel();
}

void EnrolmentCodes::request()
{
    setError(std::nullopt);
    send();
}

void EnrolmentCodes::replaceUsed()
{
    m_enrollment.reset();
    m_snippetCall.cancel();
    m_snippet.reset();
    m_snippetError.reset();
    emit snippetChanged();
    request();
    emit codeChanged();
}

void EnrolmentCodes::cancel()
{
    ++m_generation;
    m_call.cancel();
    m_snippetCall.cancel();
}

void EnrolmentCodes::send()
{
    m_call.cancel();
    m_call = m_fetch([this, generation = ++m_generation](ZezuzozAPI::Result<Enrollment> answer) {
        answered(generation, std::move(answer));
    });
}

void EnrolmentCodes::answered(std::uint64_t generation, ZezuzozAPI::Result<Enrollment> answer)
{
    if (generation != m_generation)
        return;
    if (!answer) {
        setError(QString::fromStdString(ZezuzozAPI::describe(answer.error())));
        return;
    }
    m_enrollment = std::move(*answer);
    emit codeChanged();
}

void EnrolmentCodes::setError(std::optional<QString> error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    emit codeChanged();
}

void EnrolmentCodes::loadCloudInit()
{
    m_snippetCall.cancel();
    m_snippet.reset();
    m_snippetError.reset();
    emit snippetChanged();
    if (!m_enrollment)
        return;
    auto api = m_requests.signedIn();
    if (!api)
        return;
    auto request = api->request({"cloud-init.yaml"}, "GET");
    if (!request) {
        m_snippetError = QString::fromStdString(ZezuzozAPI::describe(request.error()));
        emit snippetChanged();
        return;
    }
    request->headers.emplace_back(codeHeader, m_enrollment->code);
    m_snippetCall = m_requests.send(*request, [this](HTTPTransport::Answer answer) { snippetAnswered(answer); });
}

void EnrolmentCodes::snippetAnswered(const HTTPTransport::Answer& answer)
{
    if (!answer)
        m_snippetError = QString::fromStdString(ZezuzozAPI::describe(answer.error()));
    else if (answer->status != 200)
        m_snippetError = snippetFailure(answer->status, answer->body);
    else
        m_snippet = QString::fromUtf8(answer->body.data(), qsizetype(answer->body.size()));
    emit snippetChanged();
}

QString EnrolmentCodes::snippetFailure(int status, const std::string& body)
{
    const QString text = QString::fromUtf8(body.data(), qsizetype(body.size())).trimmed();
    return QStringLiteral("The factory answered %1: %2").arg(status).arg(text);
}
