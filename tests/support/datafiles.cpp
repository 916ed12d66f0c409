/*
 * Builds a DataFile holding only the given lines, with every other member left as constructed.
 */
#include "datafiles.h"

namespace testfiles {

schedule::DataFile fileOf(const QStringList &lines)
{
    schedule::DataFile f;
    f.lines = lines;
    return f;
}

} // namespace testfiles
