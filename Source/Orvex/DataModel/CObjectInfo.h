#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/DataModel/CSharedInfoText.h"
#include "Orvex/DataModel/IObjectInfo.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"

namespace Orvex::DataModel
{

// The common part of every info: name, comment, metadata and the info-changed
// event. Single-threaded; notifications run synchronously on the caller. A
// copy of another such info shares its texts (they never change in place).
class CObjectInfo : public virtual IObjectInfo
{
public:
    // The texts are copied; a non-null metadata factory is cloned.
    explicit CObjectInfo(const char* name = nullptr, const char* comment = nullptr,
                         const Runtime::IClonableNamedObjectsFactory* metadata = nullptr);
    CObjectInfo(const CObjectInfo& other);
    explicit CObjectInfo(const IConstObjectInfo& other);
    ~CObjectInfo() override;

    const char* GetName() const override;
    const char* GetComment() const override;
    const Runtime::IClonableNamedObjectsFactory* GetMetadata() const override;
    Core::IEventProvider& GetEventProvider() const override;

    void SetName(const char* name) override;
    void SetComment(const char* comment) override;
    void SetMetadata(const Runtime::IClonableNamedObjectsFactory* metadata) override;
    void CopyFrom(const IConstObjectInfo& source) override;

    // Stores the pointer itself (no clone) with the given ownership.
    void SetMetadata(const Runtime::IClonableNamedObjectsFactory* metadata, bool owned);

    // Copies name and comment only.
    virtual void AssignNames(const IConstObjectInfo& source);
    // Same as IObjectInfo::CopyFrom on this info.
    virtual CObjectInfo& operator=(const IConstObjectInfo& source);
    // True when the other's name and comment equal this one's stored texts
    // byte for byte; an info missing its own name or comment equals none.
    virtual bool IsEqual(const IConstObjectInfo& other) const;

    CObjectInfo& operator=(const CObjectInfo& source);

protected:
    void Notify() { m_infoChanged.Notify(); }
    // Name, comment and a metadata clone without notifying: the building block
    // of every CopyFrom, which notifies once at its end.
    void CopyObjectInfo(const IConstObjectInfo& source);
    void CopyNames(const IConstObjectInfo& source);

private:
    mutable Core::CEventProvider m_infoChanged;
    // Null until given (a copy through the interfaces gets "").
    CSharedInfoText m_name;
    CSharedInfoText m_comment;
    Core::TOwnership<const Runtime::IClonableNamedObjectsFactory> m_metadata;
};

} // namespace Orvex::DataModel
