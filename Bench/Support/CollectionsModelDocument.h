#pragma once

#include <string>

namespace OrvexBench
{

// The generated model document (GeneratedModelDocument.h) rewritten with its
// 1,000 PARAM placed in the 10 items of one COLLECTION "bank", 100 each
// (bank[k].p<j>.v stands for p<100k+j>), and, with withGroup, a wildcard
// GROUP over all of them (exposed, so that a pre-parse requires it); its
// links and formulas name the same parameters by their item ids. Written
// beside the flat document, whose path is given; the new path, or empty when
// the flat document cannot be read or the new one not written.
std::string WriteCollectionsModelDocument(const std::string& flatPath, bool withGroup);

} // namespace OrvexBench
