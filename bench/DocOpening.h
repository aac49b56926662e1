#pragma once

// Opening a doc in demo mode, as the app does (its doc page over the web engine, from the page's
// request to the editor's "synced"), and its peer: a bare web view, in an off-the-record profile like
// the docs' own, loading an empty document. Both are shown in a window of the same size and waited
// for on their own signals, never polled.

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Docs/DocPage.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace bench {

const QSize docWindowSize{1000, 640};

// Runs the event loop until `ready` holds, looking again each time `sender` emits `signal`; throws
// past the deadline.
template <class Sender, class Signal, class Ready>
void waitUntil(Sender* sender, Signal signal, Ready ready)
{
    constexpr int deadline = 60000;
    if (ready())
        return;
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, [&] {
        if (ready())
            loop.quit();
    });
    QTimer::singleShot(deadline, &loop, [&] { loop.exit(1); });
    if (loop.exec() != 0)
        throw std::runtime_error("the web engine did not finish in time");
}

// The demo doc's page, shown and waited for until its editor says it is in step.
inline std::unique_ptr<QWidget> openDemoDoc(AppState& state)
{
    auto page = std::make_unique<DocPage>(state, "demo");
    page->resize(docWindowSize);
    page->show();
    DocEditorStatus& status = page->status();
    waitUntil(&status, &DocEditorStatus::changed, [&] { return status.synced(); });
    return page;
}

// The peer's profile, made with the first bare view and shared by the rest, as the docs' is.
inline QWebEngineProfile& bareProfile()
{
    static QWebEngineProfile* profile = new QWebEngineProfile(QCoreApplication::instance());
    return *profile;
}

// A bare web view loading an empty document, shown and waited for until its load finished.
inline std::unique_ptr<QWidget> openEmptyPage()
{
    auto view = std::make_unique<QWebEngineView>(&bareProfile());
    view->resize(docWindowSize);
    view->show();
    bool loaded = false;
    QObject::connect(view.get(), &QWebEngineView::loadFinished, view.get(), [&] { loaded = true; });
    view->setHtml(QStringLiteral("<!doctype html><p></p>"));
    waitUntil(view.get(), &QWebEngineView::loadFinished, [&] { return loaded; });
    return view;
}

// "doc" or "empty": what to open, by its name on the command line.
inline std::function<std::unique_ptr<QWidget>()> opener(std::string_view what, AppState& state)
{
    if (what == "doc")
        return [&state] { return openDemoDoc(state); };
    if (what == "empty")
        return [] { return openEmptyPage(); };
    throw std::invalid_argument("open \"doc\" or \"empty\"");
}

} // namespace bench
