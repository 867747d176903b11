// How long a skinned window waits on its skin: loading the default host
// skin, and the per-layout work of rectangles and window shapes.
#include <benchmark/benchmark.h>

#include "geometry/skin_geometry.h"
#include "model/skin_document.h"
#include "xml/xml_tree.h"
#include "wingdi.h"

namespace {

void loadHostSkin(benchmark::State& state)
{
    for (auto _ : state) {
        skin::SkinDocument document;
        document.setSkinDirectory(DEFAULT_SKIN_DIR);
        document.setPath(DEFAULT_SKIN_DIR "tessivar.xml");
        benchmark::DoNotOptimize(document.loadSkin());
    }
}
BENCHMARK(loadHostSkin)->Unit(benchmark::kMicrosecond);

// As the host runs: its own session keeps the parser initialised between loads.
void loadHostSkinInSession(benchmark::State& state)
{
    skin::xml::XmlSession session;
    loadHostSkin(state);
}
BENCHMARK(loadHostSkinInSession)->Unit(benchmark::kMicrosecond);

void resolveFramePieces(benchmark::State& state)
{
    skin::SkinDocument document;
    document.setPath(DEFAULT_SKIN_DIR "tessivar.xml");
    document.loadSkin();
    const skin::ComponentSkin* main = document.findComponent("Main Interface");
    for (auto _ : state) {
        for (const skin::SkinBackground& background : main->backgrounds)
            benchmark::DoNotOptimize(skin::resolveRect(*background.rect, 640, 480));
    }
}
BENCHMARK(resolveFramePieces);

void buildMainWindowShape(benchmark::State& state)
{
    skin::SkinDocument document;
    document.setPath(DEFAULT_SKIN_DIR "tessivar.xml");
    document.loadSkin();
    const skin::ComponentSkin* main = document.findComponent("Main Interface");
    for (auto _ : state)
        DeleteObject(skin::regionSetToRgn(main->mainRegion.regions, 640, 480));
}
BENCHMARK(buildMainWindowShape)->Unit(benchmark::kMicrosecond);

}  // namespace
