// The targets that read XML keep one start of the parser for the whole run,
// as the program does over its start: loading the parser for each input
// would slow a run down a hundredfold. It is never ended, so the parser's
// libraries are still mapped, and what they hold still reachable, when the
// leak check runs at exit.
#include "xml/xml_tree.h"

namespace {

const skin::xml::XmlSession* const parserForTheRun = new skin::xml::XmlSession;

}  // namespace
