/*
 * Turns a script function's bytecode into machine code in a page mapping of its own, whose start
 * address doubles as the function pointer handed to the engine. One map, keyed by that address,
 * holds the size of each live mapping and decides what is unmapped on release or destruction. A
 * second map leads from a script function to its code, which CDirectCall looks up before entering
 * the code itself. One mutex guards both maps, but translation and the mapping calls run outside
 * it.
 */
#include "Platform/AngelScriptJIT/asCJITCompiler.h"

#include "Platform/AngelScriptJIT/CByteCodeTranslator.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <new>
#include <vector>

namespace Platform::AngelScriptJIT
{

using namespace AngelScript;

namespace
{

std::size_t RoundUpToPages(std::size_t size)
{
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t pageSize = page > 0 ? static_cast<std::size_t>(page) : 4096;
    // With 4096-byte pages, 5000 bytes become (5000 + 4095) / 4096 = 2 pages, or 8192 bytes; an
    // exact multiple stays as it is.
    return (size + pageSize - 1) / pageSize * pageSize;
}

} // namespace

asCJITCompiler::asCJITCompiler(unsigned options) : m_options(options) {}

asCJITCompiler::~asCJITCompiler()
{
    // Takes no lock, so no other thread may still use the compiler, and no code from it may run
    // afterwards.
    for (const auto& [start, size] : m_regions)
        munmap(const_cast<void*>(start), size);
}

int asCJITCompiler::CompileFunction(asIScriptFunction* function, asJITFunction* output)
{
    if (output == nullptr)
        return asINVALID_ARG;
    *output = nullptr;
    if (function == nullptr)
        return asINVALID_ARG;
    asUINT length = 0;
    asDWORD* bc = function->GetByteCode(&length);
    const std::size_t codeSize = CByteCodeTranslator::CodeSizeFor(length);
    // Mapping and protecting pages costs more than planning twice.
    if (bc == nullptr || codeSize == 0 || !CByteCodeTranslator::IsWorthTranslating(function))
        return asNOT_SUPPORTED;

    const std::size_t mappedSize = RoundUpToPages(codeSize);
    void* region = mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
        return asOUT_OF_MEMORY;

    std::vector<CByteCodeTranslator::EntryArgument> entries;
    bool translated = false;
    try
    {
        translated = CByteCodeTranslator::Translate(function, region, mappedSize, entries);
        if (translated)
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_regions.emplace(region, mappedSize);
        }
    }
    catch (const std::bad_alloc&)
    {
        // The emplace can throw after a good translation; the region is then unlisted, and this
        // sends it to the unmapping below without an erase.
        translated = false;
    }
    // Written once, then only ever read and executed.
    if (!translated || mprotect(region, mappedSize, PROT_READ | PROT_EXEC) != 0)
    {
        if (translated)
        {
            // Erased before the unmapping: once unmapped, the address can be given to another
            // thread's compile, whose emplace would find the stale key and insert nothing.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_regions.erase(region);
        }
        munmap(region, mappedSize);
        return asERROR;
    }

    // Only now that the code exists: an entry argument makes the VM call it.
    for (const auto& [position, index] : entries)
        std::memcpy(bc + position + 1, &index, sizeof index);
    *output = reinterpret_cast<asJITFunction>(region);
    try
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_functions[function] = *output;
    }
    catch (const std::bad_alloc&)
    {
        // The code still runs from the VM; only a direct call misses it.
    }
    return asSUCCESS;
}

void asCJITCompiler::ReleaseJITFunction(asJITFunction function)
{
    void* start = reinterpret_cast<void*>(function);
    std::size_t size = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_regions.find(start);
        // Null, unknown or already released code ends here, so nothing is unmapped twice.
        if (found == m_regions.end())
            return;
        size = found->second;
        m_regions.erase(found);
        for (auto entry = m_functions.begin(); entry != m_functions.end();)
            entry = entry->second == function ? m_functions.erase(entry) : std::next(entry);
    }
    munmap(start, size);
}

std::map<const void*, std::size_t> asCJITCompiler::GetCodeRegions() const
{
    // The caller gets a copy, which it can walk without the lock but which does not keep the
    // regions mapped.
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_regions;
}

asJITFunction asCJITCompiler::GetCompiledFunction(const asIScriptFunction* function) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_functions.find(function);
    return found != m_functions.end() ? found->second : nullptr;
}

} // namespace Platform::AngelScriptJIT
