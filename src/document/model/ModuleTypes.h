#pragma once
#include <memory>
#include <string>

struct Module_Info;
class CDocOb;

/// Lookups in the process's module registry for objects being read or created; each answers
/// null when there is no registry or no such type, which leaves an object without a type.
const Module_Info* TypeByName(const std::string& name);
const Module_Info* TypeByNumber(int number);
const Module_Info* TypeByKey(const std::string& key);

/// A new document object of the type: its document class made empty, then set up as a new
/// object of the type. Null when the class is unknown.
std::unique_ptr<CDocOb> CreateModule(const Module_Info& type);
/// The same by registered type name; null when no type has that name.
std::unique_ptr<CDocOb> CreateModule(const std::string& typeName);
