// How long the buddy list waits on its skin and its list.
#include <benchmark/benchmark.h>

#include "geometry/skin_geometry.h"
#include "model/skin_document.h"
#include "revision/buddy_revision.h"
#include "xml/xml_tree.h"

namespace {

// buddy.xml and peerdeck.xml read with the buddy list's revision (the DCC
// manager reads its file with it too), every background resolved.
void loadBuddyAndDccSkins(benchmark::State& state)
{
    skin::xml::XmlSession session;
    for (auto _ : state) {
        for (const char* name : {"buddy.xml", "peerdeck.xml"}) {
            skin::SkinDocument document(buddy::skinRevision());
            document.setSkinDirectory(DEFAULT_SKIN_DIR);
            document.setPath(std::string(DEFAULT_SKIN_DIR) + name);
            if (document.loadSkin() != 0)
                state.SkipWithError(name);
            for (const auto& component : document.components)
                for (const skin::SkinBackground& background : component->backgrounds)
                    if (background.rect)
                        benchmark::DoNotOptimize(skin::resolveRect(*background.rect, 150, 236));
        }
    }
}
BENCHMARK(loadBuddyAndDccSkins)->Unit(benchmark::kMicrosecond);

}  // namespace
