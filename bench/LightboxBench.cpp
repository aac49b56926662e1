// Zooming and panning a 6000x4000 screenshot in the proof lightbox: 20 steps of zoom about the
// pointer up to the cap and 40 steps of panning, each step the request and the repaint it leads
// to. Beside it, in the same run, a bare QLabel showing the same image unscaled is repainted as
// often. "frame_ms_max" is the slowest step; "vs_label" the lightbox's slowest step over the
// label's slowest repaint. The aim is a slowest step under 16 ms. Opening the screenshot (the view
// made, laid out and drawn once) and stepping between three proofs (each shown in place of the
// last, as the window does when the lightbox's proof changes) are set beside a bare QLabel given
// the same images as pixmaps: "vs_label" is the lightbox's time over the label's. Times are this
// thread's time on a core, so other programs on the machine do not count.

#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/Views/Proofs/ProofLightboxView.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include "DemoState.h"
#include "EventLoopIdle.h"
#include "QtBenchMain.h"
#include "ThreadTime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

const QSize windowSize(1296, 940);
constexpr int zoomSteps = 20;
constexpr int panSteps = 40;

double labelSlowest = 0;
double labelOpening = 0;
double labelStepping = 0;
constexpr int proofCount = 3;

QImage screenshot()
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int row = 0; row < 40; ++row)
        for (int column = 0; column < 60; ++column)
            painter.fillRect(column * 100, row * 100, 100, 100, QColor::fromHsv((row * 7 + column * 5) % 360, 90, 230));
    return image;
}

const QImage& sharedImage()
{
    static const QImage image = screenshot();
    return image;
}

// The app state in demo mode, which the lightbox reaches only to close itself.
struct Services : bench::DemoState {};

Services& services()
{
    static Services made;
    return made;
}

// Runs `step` and repaints `view` at once; returns this thread's time for both.
template <class Step>
double timed(QWidget& view, Step step)
{
    const double start = bench::threadSeconds();
    step();
    view.repaint();
    return bench::threadSeconds() - start;
}

void label(benchmark::State& state)
{
    QLabel shown;
    shown.setPixmap(QPixmap::fromImage(sharedImage()));
    shown.resize(windowSize);
    shown.show();
    bench::runUntilIdle();
    double slowest = 0;
    for (auto _ : state) {
        for (int step = 0; step < zoomSteps + panSteps; ++step) {
            const double spent = timed(shown, [] {});
            slowest = std::max(slowest, spent);
        }
        state.SetIterationTime(slowest);
    }
    labelSlowest = slowest;
    state.counters["frame_ms_max"] = slowest * 1e3;
}
BENCHMARK(label)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void lightbox(benchmark::State& state)
{
    double slowest = 0;
    for (auto _ : state) {
        ProofLightboxView view(services().state, sharedImage(), "Settings page on the preview deploy");
        view.setPalette(Theme::palette(Scheme::dark));
        view.resize(windowSize);
        view.show();
        bench::runUntilIdle();
        for (int step = 0; step < zoomSteps; ++step) {
            const double spent = timed(view, [&] { view.zoomTo(view.zoomView().zoom * std::exp(0.1), {-200, -120}); });
            slowest = std::max(slowest, spent);
        }
        for (int step = 0; step < panSteps; ++step) {
            const LightboxZoom::Size pan = view.zoomView().pan;
            const double spent = timed(view, [&] { view.panTo({pan.width + 40, pan.height + 25}); });
            slowest = std::max(slowest, spent);
        }
        state.SetIterationTime(slowest);
    }
    state.counters["frame_ms_max"] = slowest * 1e3;
    if (labelSlowest > 0)
        state.counters["vs_label"] = slowest / labelSlowest;
}
BENCHMARK(lightbox)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// What each opening or step is drawn into: a window's worth of pixels, drawn whether or not a
// window shows.
QImage& frameImage()
{
    static QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
    return image;
}

// The three proofs stepped between: the screenshot and two of its quarters.
const std::vector<QImage>& proofImages()
{
    static const std::vector<QImage> images = [] {
        std::vector<QImage> made{sharedImage()};
        made.push_back(sharedImage().copy(0, 0, 3000, 2000));
        made.push_back(sharedImage().copy(3000, 2000, 3000, 2000));
        return made;
    }();
    return images;
}

void labelOpen(benchmark::State& state)
{
    for (auto _ : state) {
        const double start = bench::threadSeconds();
        QLabel shown;
        shown.setPixmap(QPixmap::fromImage(sharedImage()));
        shown.resize(windowSize);
        shown.render(&frameImage());
        labelOpening = bench::threadSeconds() - start;
        state.SetIterationTime(labelOpening);
    }
    state.counters["open_ms"] = labelOpening * 1e3;
}
BENCHMARK(labelOpen)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void lightboxOpen(benchmark::State& state)
{
    double spent = 0;
    for (auto _ : state) {
        const double start = bench::threadSeconds();
        ProofLightboxView view(services().state, sharedImage(), "Settings page on the preview deploy");
        view.resize(windowSize);
        view.render(&frameImage());
        spent = bench::threadSeconds() - start;
        state.SetIterationTime(spent);
    }
    state.counters["open_ms"] = spent * 1e3;
    if (labelOpening > 0)
        state.counters["vs_label"] = spent / labelOpening;
}
BENCHMARK(lightboxOpen)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void labelStep(benchmark::State& state)
{
    QLabel shown;
    shown.resize(windowSize);
    for (auto _ : state) {
        const double start = bench::threadSeconds();
        for (int step = 0; step < 2 * proofCount; ++step) {
            shown.setPixmap(QPixmap::fromImage(proofImages()[std::size_t(step % proofCount)]));
            shown.render(&frameImage());
        }
        labelStepping = bench::threadSeconds() - start;
        state.SetIterationTime(labelStepping);
    }
    state.counters["step_ms"] = labelStepping * 1e3 / (2 * proofCount);
}
BENCHMARK(labelStep)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void lightboxStep(benchmark::State& state)
{
    QWidget window;
    window.resize(windowSize);
    double spent = 0;
    for (auto _ : state) {
        const double start = bench::threadSeconds();
        std::unique_ptr<ProofLightboxView> shown;
        for (int step = 0; step < 2 * proofCount; ++step) {
            const QImage& image = proofImages()[std::size_t(step % proofCount)];
            auto next = std::make_unique<ProofLightboxView>(services().state, ProofLightbox{ProofLightbox::Image{image, "Proof", std::nullopt}}, &window);
            next->setGeometry(window.rect());
            shown = std::move(next);
            shown->render(&frameImage());
        }
        spent = bench::threadSeconds() - start;
        state.SetIterationTime(spent);
    }
    state.counters["step_ms"] = spent * 1e3 / (2 * proofCount);
    if (labelStepping > 0)
        state.counters["vs_label"] = spent / labelStepping;
}
BENCHMARK(lightboxStep)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::drawOffscreen();
    return bench::runBenchmarks<QApplication>(argc, argv, [] {
        sharedImage();
        proofImages();
        frameImage();
        services();
    });
}
