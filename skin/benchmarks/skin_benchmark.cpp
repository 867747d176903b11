// How long a skinned window waits on its skin: loading the default host
// skin, the whole default skin, and the per-layout work of rectangles and
// window shapes.
#include <benchmark/benchmark.h>

#include "geometry/skin_geometry.h"
#include "reader/skin_revision.h"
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

// Every file of the default skin read by the reader its window uses (the
// toolbar's own reader walks the parsed tree; the buddy list's revision is
// measured with the buddy list), each background resolved for a 640x480 window.
void loadAndResolveDefaultSkin(benchmark::State& state)
{
    struct File {
        const char* name;
        const skin::SkinRevision& revision;
    };
    const File files[] = {{"tessivar.xml", skin::hostRevision()}, {"menu.xml", skin::menuRevision()},
                          {"logo.xml", skin::logoRevision()}};
    skin::xml::XmlSession session;
    for (auto _ : state) {
        for (const File& file : files) {
            skin::SkinDocument document(file.revision);
            document.setSkinDirectory(DEFAULT_SKIN_DIR);
            document.setPath(std::string(DEFAULT_SKIN_DIR) + file.name);
            if (document.loadSkin() != 0)
                state.SkipWithError(file.name);
            for (const auto& component : document.components)
                for (const skin::SkinBackground& background : component->backgrounds)
                    if (background.rect)
                        benchmark::DoNotOptimize(skin::resolveRect(*background.rect, 640, 480));
        }
        std::string text;
        skin::xml::XmlDocument toolbar;
        if (!skin::readSkinFile(DEFAULT_SKIN_DIR "toolbar.xml", text) ||
            skin::xml::parseXmlText(text, toolbar) != skin::xml::ParseResult::Parsed)
            state.SkipWithError("toolbar.xml");
        benchmark::DoNotOptimize(toolbar.children.size());
    }
}
BENCHMARK(loadAndResolveDefaultSkin)->Unit(benchmark::kMillisecond);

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
