#pragma once

namespace Orvex::Serialization
{

// Metadata items may carry metadata of their own, and a store whose items
// describe themselves would be walked without end. Every walk from an object
// into its metadata (saving and restoring objects, model states) holds one
// of these while it is inside, on the walking thread; at kMaxLevels levels
// deeper metadata is treated as absent.
class CMetadataNesting
{
public:
    static constexpr int kMaxLevels = 8;

    CMetadataNesting();
    ~CMetadataNesting();
    CMetadataNesting(const CMetadataNesting&) = delete;
    CMetadataNesting& operator=(const CMetadataNesting&) = delete;

    // True when the calling thread already holds kMaxLevels of them.
    static bool IsTooDeep();
};

} // namespace Orvex::Serialization
