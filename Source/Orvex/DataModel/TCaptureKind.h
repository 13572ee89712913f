#pragma once

namespace Orvex::DataModel
{

// What differs between the kinds of capture objects, keyed by the read-only
// info interface. Each specialisation gives:
//   using ValueType = T;
//   template <typename TEventProvider> using Holder = ...;  // TValue or TObjectValue
//   template <typename CInfo> static CInfo MakeInfo();      // the embedded info when new
//   static ValueType GetDefault(const IInfo& info);
//   static char* ValueToString(const IInfo& info, ValueType value);  // new[] text
//   template <typename TObject> static bool SetValueFromString(TObject& object, const char* text);
template <typename IInfo>
struct TCaptureKind;

} // namespace Orvex::DataModel
