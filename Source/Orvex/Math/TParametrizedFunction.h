#pragma once

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Containers/TStdConstValueIterator.h"
#include "Orvex/Math/CBinaryFunctionProxy.h"
#include "Orvex/Math/CConstant.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/CFunctionProxy.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IConstant.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TIParametrizedFunction.h"

#include <boost/unordered_map.hpp>

#include <list>
#include <string>

// The constant leaf that stands for a named parameter in a function of kind T.
template <typename T>
struct TParametrizedFunctionLeaf;

template <>
struct TParametrizedFunctionLeaf<Orvex::Math::IFunction>
{
    using Type = Orvex::Math::CConstantFunction;
};

template <>
struct TParametrizedFunctionLeaf<Orvex::Math::IBinaryFunction>
{
    using Type = Orvex::Math::CConstantBinaryFunction;
};

template <>
struct TParametrizedFunctionLeaf<Orvex::Math::IConstant>
{
    using Type = Orvex::Math::CConstant;
};

// What a parametrized formula builder returns: the built function, which owns
// its whole tree, and tables from each parameter name to the places of the
// tree that stand for it (constant leaves, function proxies). It sits beside
// the formula builders, outside the framework's namespaces. The tables only
// point into the tree. Used by one thread at a time.
template <typename T>
class TParametrizedFunction : public virtual Orvex::Math::TIParametrizedFunction<T>
{
public:
    using Leaf = typename TParametrizedFunctionLeaf<T>::Type;

    TParametrizedFunction() = default;
    TParametrizedFunction(const TParametrizedFunction&) = delete;
    TParametrizedFunction& operator=(const TParametrizedFunction&) = delete;

    ~TParametrizedFunction() override
    {
        // The lists only point into the tree, which the function owns.
        m_constantParameters.clear();
        m_functionParameters.clear();
        m_binaryFunctionParameters.clear();
        delete m_function;
    }

    const T* GetFunction() const override { return m_function; }

    bool SetParameter(const char* name, double value) override
    {
        std::list<Leaf*>* leaves = Find(m_constantParameters, name);
        if (leaves == nullptr)
            return false;
        for (Leaf* leaf : *leaves)
            leaf->SetValue(value);
        return true;
    }

    bool SetFunctionParameter(const char* name, const Orvex::Math::IFunction& function) override
    {
        return SetProxies(m_functionParameters, name, function);
    }

    bool SetBinaryFunctionParameter(const char* name, const Orvex::Math::IBinaryFunction& function) override
    {
        return SetProxies(m_binaryFunctionParameters, name, function);
    }

    Orvex::Containers::IConstValueIterator<const char*>* GetParameterNames() const override
    {
        return new NameIterator<ConstantMap>(m_constantParameters);
    }

    Orvex::Containers::IConstValueIterator<const char*>* GetFunctionParameterNames() const override
    {
        return new NameIterator<FunctionMap>(m_functionParameters);
    }

    Orvex::Containers::IConstValueIterator<const char*>* GetBinaryFunctionParameterNames() const override
    {
        return new NameIterator<BinaryFunctionMap>(m_binaryFunctionParameters);
    }

    // Takes the function over, deleting the one held before (unless it is the
    // same object).
    virtual void SetFunction(T* function)
    {
        if (function != m_function)
            delete m_function;
        m_function = function;
    }

    // Used by the builders while they build the tree: each place standing for
    // a name is appended to that name's list, in formula order. Null names or
    // places are ignored.
    void AddParameter(const char* name, Leaf* leaf) { Add(m_constantParameters, name, leaf); }
    void AddFunctionParameter(const char* name, Orvex::Math::CFunctionProxy* proxy)
    {
        Add(m_functionParameters, name, proxy);
    }
    void AddBinaryFunctionParameter(const char* name, Orvex::Math::CBinaryFunctionProxy* proxy)
    {
        Add(m_binaryFunctionParameters, name, proxy);
    }

private:
    using ConstantMap = boost::unordered_map<std::string, std::list<Leaf*>>;
    using FunctionMap = boost::unordered_map<std::string, std::list<Orvex::Math::CFunctionProxy*>>;
    using BinaryFunctionMap = boost::unordered_map<std::string, std::list<Orvex::Math::CBinaryFunctionProxy*>>;

    struct NameOfEntry
    {
        template <typename TEntry>
        const char* operator()(const TEntry& entry) const
        {
            return entry.first.c_str();
        }
    };

    template <typename TMap>
    using NameIterator = Orvex::Containers::TStdConstValueIterator<const char*, TMap, NameOfEntry>;

    // The list of a name, or null for a null, unknown or empty name.
    template <typename TMap>
    static typename TMap::mapped_type* Find(TMap& map, const char* name)
    {
        if (name == nullptr)
            return nullptr;
        const auto found = map.find(std::string(name));
        if (found == map.end() || found->second.empty())
            return nullptr;
        return &found->second;
    }

    template <typename TMap, typename TPlace>
    static void Add(TMap& map, const char* name, TPlace* place)
    {
        if (name != nullptr && place != nullptr)
            map[std::string(name)].push_back(place);
    }

    // One clone serves every proxy of the name: the first owns it.
    template <typename TMap, typename TFunction>
    static bool SetProxies(TMap& map, const char* name, const TFunction& function)
    {
        auto* proxies = Find(map, name);
        if (proxies == nullptr)
            return false;
        const TFunction* copy = function.Clone();
        bool first = true;
        for (auto* proxy : *proxies)
        {
            proxy->SetTarget(copy, first ? 1 : 0);
            first = false;
        }
        return true;
    }

    ConstantMap m_constantParameters;
    FunctionMap m_functionParameters;
    BinaryFunctionMap m_binaryFunctionParameters;
    T* m_function = nullptr;
};
