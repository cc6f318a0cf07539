/*
 * Times two uses of the translations database: fetching single texts by id, and translating every
 * labelled widget of a window at once. Both benchmarks open the database first and skip with an
 * error when it cannot be opened.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <array>
#include <cstdlib>

#include "BenchApp.h"
#include "texts/Texts.h"
#include "texts/TranslateForm.h"

namespace {

// The translations database of the build, next to this program's folder.
bool openTexts() {
    // An already open database is used as it is. Otherwise it is opened from the data folder
    // beside the program's folder.
    static_cast<void>(pelm::bench::App());
    return pelm::TextDatabaseOpen() ||
           pelm::OpenTextDatabaseIn(QApplication::applicationDirPath() + "/../data");
}

// Eight ids used in turn by both benchmarks.
constexpr std::array<int, 8> kIds = {104, 2174, 3580, 2008, 379, 4100, 500, 2278};

void BM_GetText(benchmark::State& state) {
    if (!openTexts()) {
        state.SkipWithError("no translations database");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // The index runs 0 to 7 and starts over. For example, the ninth round has i = 8, and 8 % 8
        // = 0 gives id 104 again.
        benchmark::DoNotOptimize(pelm::GetText(kIds[i++ % kIds.size()]));
    }
}
BENCHMARK(BM_GetText);

// A window of 200 labels, each with a text id, translated as a whole.
void BM_TranslateForm200(benchmark::State& state) {
    if (!openTexts()) {
        state.SkipWithError("no translations database");
        return;
    }
    QWidget window;
    // The layout belongs to the window, and each label added to it is reparented to the window.
    // All of them go when the window leaves scope.
    auto* layout = new QVBoxLayout(&window);
    for (int i = 0; i < 200; ++i) {
        auto* label = new QLabel;
        // 200 labels over 8 ids gives each id to 25 labels.
        pelm::setTextId(label, kIds[static_cast<std::size_t>(i) % kIds.size()]);
        layout->addWidget(label);
    }
    for (auto _ : state) {
        pelm::TranslateForm(&window);
    }
}
BENCHMARK(BM_TranslateForm200)->Unit(benchmark::kMillisecond);

}  // namespace
