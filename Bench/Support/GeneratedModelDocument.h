#pragma once

#include "Orvex/Core/IMessageLog.h"

#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>

#include <memory>
#include <string>


namespace Orvex::AppEngine
{
class CSkinParser;
}

// The model document that the model factory benchmarks read: 1,000 PARAM
// (every tenth persistent), 1,000 PARAM_LINK between them and 200
// FORMULA_PARAM over them.
namespace OrvexBench
{

// Drops every message: the benchmarks time the work, not the logging.
class CSilentLog : public Orvex::Core::IMessageLog
{
public:
    void LogMessage(int, const char*, unsigned) override {}
};

// The peer of a model read: xerces-c's own SAX2 reader with an empty
// handler, made once (outside any timed region) and parsing a file per call.
class CPlainXercesReader
{
public:
    CPlainXercesReader();
    ~CPlainXercesReader();
    CPlainXercesReader(const CPlainXercesReader&) = delete;
    CPlainXercesReader& operator=(const CPlainXercesReader&) = delete;

    // True when the file parsed without an error.
    bool Parse(const char* path);

private:
    std::unique_ptr<xercesc::DefaultHandler> m_handler;
    std::unique_ptr<xercesc::SAX2XMLReader> m_reader;
};

// A model of the tests' data (the links of every kind), copied to a new
// temporary folder; its path, or empty.
std::string CopyTestModelDocument();

// Writes the document into a new temporary folder; its path, or empty when
// it cannot be written.
std::string WriteGeneratedModelDocument();
// A realistic plug-in model instead: 200 PARAM (every fifth persistent), 50
// PARAM_LINK, 30 FORMULA_PARAM and, with scripts, 3 SCRIPT and 2 script
// ACTION with their ACTION_TRIGGER.
std::string WritePluginModelDocument(bool withScripts);
// Removes the document and its folder.
void RemoveGeneratedModelDocument(const std::string& path);
// The bare reading, the parser's SAX layer alone: the parser's handlers
// replaced by one that does nothing per element of these documents, then the
// file read. True when it parsed.
void SetBareHandlers(Orvex::AppEngine::CSkinParser& parser);
bool BareParseModelDocument(Orvex::AppEngine::CSkinParser& parser, const char* path);

} // namespace OrvexBench
