#pragma once

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::Runtime
{
class INamedObjectsFactory;
}

namespace Orvex::DataModel
{

class IConstObjectInfo;

// Decides, from an object's metadata and the stream's "ApplicativeContext"
// attribute (why the state is saved or restored: "Preset", "Init", "Undo"),
// whether the object's value and each of its metadata items take part.
// Attributes and infos may be null; a null metadata factory means no rules.
class IDataModelPersistencyPolicy
{
public:
    virtual bool ShouldSaveMetadataItem(const Containers::IConstNamedAttributes* attributes,
                                        const Runtime::INamedObjectsFactory* metadata, const char* itemName) const = 0;
    virtual bool ShouldLoadMetadataItem(const Containers::IConstNamedAttributes* attributes,
                                        const Runtime::INamedObjectsFactory* metadata, const char* itemName) const = 0;
    virtual bool ShouldSave(const Containers::IConstNamedAttributes* attributes,
                            const IConstObjectInfo* info) const = 0;
    virtual bool ShouldLoad(const Containers::IConstNamedAttributes* attributes,
                            const IConstObjectInfo* info) const = 0;
    virtual ~IDataModelPersistencyPolicy() = default;
};

} // namespace Orvex::DataModel
