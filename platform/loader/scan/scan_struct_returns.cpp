// scan_struct_returns: reads the stand-in system's headers and writes, for the loader, every
// function declared there that returns a structure, and every callback type that does.
//
//   scan_struct_returns OUTPUT INCLUDE_DIR HEADER...
//
// The two i386 conventions return a structure of 1, 2, 4 or 8 bytes differently (the Mac in
// EAX / EDX:EAX, Linux through a hidden pointer), so each such import needs an adapter; which
// sizes those are the compiler decides from the output (sizeof), not this scanner. The output
// holds the headers' includes, one QZX_STRUCT_RETURN(Type, Function, (params), (args)) line a
// function and one QZX_STRUCT_CALLBACK(Type, Callback) line a callback type.
//
// The scanner reads the headers' C declarations after dropping comments, preprocessor lines and
// the C++-only blocks; a declaration it cannot take apart stops it with a message.
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Declarations {
  std::set<std::string> structTypes;                // typedef names of structures
  std::map<std::string, std::string> structFields;  // typedef name -> field list
  std::map<std::string, std::string> tagFields;     // struct tag -> field list
  std::vector<std::string> functions;               // QZX_STRUCT_RETURN lines
  std::vector<std::string> callbacks;               // QZX_STRUCT_CALLBACK lines
};

[[noreturn]] void Fail(const std::string &message) {
  std::cerr << "scan_struct_returns: " << message << "\n";
  std::exit(1);
}

std::string ReadFile(const std::string &path) {
  std::ifstream in(path);
  if (!in) Fail("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string StripComments(const std::string &text) {
  static const std::regex comments(R"(/\*[\s\S]*?\*/|//[^\n]*)");
  return std::regex_replace(text, comments, " ");
}

// Drops preprocessor lines and the blocks that only C++ compiles (#ifdef __cplusplus).
std::string StripPreprocessor(const std::string &text) {
  std::istringstream in(text);
  std::string line, out;
  int skipDepth = 0, depth = 0;
  bool continued = false;
  while (std::getline(in, line)) {
    size_t first = line.find_first_not_of(" \t");
    bool directive = continued || (first != std::string::npos && line[first] == '#');
    continued = directive && !line.empty() && line.back() == '\\';
    if (directive) {
      std::string d = line.substr(first == std::string::npos ? 0 : first);
      if (d.rfind("#if", 0) == 0) {
        ++depth;
        if (!skipDepth && d.find("__cplusplus") != std::string::npos && d.rfind("#ifdef", 0) == 0) skipDepth = depth;
      } else if (d.rfind("#endif", 0) == 0) {
        if (skipDepth == depth) skipDepth = 0;
        --depth;
      } else if (d.rfind("#else", 0) == 0 && skipDepth == depth) {
        skipDepth = 0;
      }
      continue;
    }
    if (!skipDepth) out += line + "\n";
  }
  return out;
}

std::string Squeeze(const std::string &text) {
  static const std::regex space(R"(\s+)");
  std::string s = std::regex_replace(text, space, " ");
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Statements at file level: ended by ';', or by the '}' of a function body.
std::vector<std::string> Statements(const std::string &text) {
  std::vector<std::string> out;
  std::string current;
  int depth = 0;
  for (char c : text) {
    current += c;
    if (c == '{') ++depth;
    if (c == '}' && --depth == 0) {
      size_t open = current.find('{');
      std::string head = Squeeze(current.substr(0, open));
      if (!head.empty() && head.back() == ')') {  // an inline function's body
        out.push_back(Squeeze(current));
        current.clear();
      }
    }
    if (c == ';' && depth == 0) {
      current.pop_back();
      out.push_back(Squeeze(current));
      current.clear();
    }
  }
  return out;
}

// Removes leading macro words (CF_EXPORT, CG_EXTERN, CF_EXTERN_C_BEGIN), "extern" and "static inline".
std::string StripQualifiers(std::string s) {
  static const std::regex lead(R"(^(?:[A-Z][A-Z0-9]*_[A-Z0-9_]*|extern|static|inline) )");
  std::string before;
  do {
    before = s;
    s = std::regex_replace(s, lead, "", std::regex_constants::format_first_only);
  } while (s != before);
  return s;
}

bool SingleFloatingField(const std::string &fields) {
  static const std::regex one(R"(^\s*(?:const )?(float|double|CGFloat) \w+\s*;?\s*$)");
  return std::regex_match(fields, one);
}

// "CGDirectDisplayID display, float *out" -> ("(CGDirectDisplayID a0, float * a1)", "(a0, a1)").
void Parameters(const std::string &function, const std::string &list, std::string *params, std::string *args) {
  static const std::set<std::string> typeWords = {"int",    "char", "short",    "long",   "float",
                                                  "double", "void", "unsigned", "signed", "const"};
  static const std::regex named(R"(^(.*[\w*]) ?\b([A-Za-z_]\w*)$)");
  *params = "(";
  *args = "(";
  if (Squeeze(list) == "void" || Squeeze(list).empty()) {
    *params += ")";
    *args += ")";
    return;
  }
  std::stringstream in(list);
  std::string param;
  for (int i = 0; std::getline(in, param, ','); ++i) {
    param = Squeeze(param);
    if (param.find_first_of("()[]") != std::string::npos || param == "...")
      Fail("cannot take apart a parameter of " + function + ": " + param);
    std::smatch m;
    std::string type = param;
    if (std::regex_match(param, m, named) && !typeWords.count(m[2].str())) type = Squeeze(m[1].str());
    std::string name = "a" + std::to_string(i);
    *params += (i ? ", " : "") + type + " " + name;
    *args += (i ? ", " : "") + name;
  }
  *params += ")";
  *args += ")";
}

void ReadStatement(const std::string &raw, Declarations *decls) {
  static const std::regex typedefStruct(R"(^typedef struct(?: (\w+))? ?\{(.*)\} ?(\w+)$)");
  static const std::regex tagStruct(R"(^struct (\w+) ?\{(.*)\}$)");
  static const std::regex aliasStruct(R"(^typedef struct (\w+) (\w+)$)");
  static const std::regex callback(R"(^typedef (.+?) ?\( ?\* ?(\w+) ?\) ?\((.*)\)$)");
  static const std::regex function(R"(^(?:const )?(\w+) (\w+) ?\((.*)\)(?: __attribute__.*)?$)");
  std::string s = StripQualifiers(raw);
  std::smatch m;
  if (std::regex_match(s, m, typedefStruct)) {
    decls->structTypes.insert(m[3]);
    decls->structFields[m[3]] = m[2];
    if (m[1].matched) decls->tagFields[m[1]] = m[2];
  } else if (std::regex_match(s, m, tagStruct)) {
    decls->tagFields[m[1]] = m[2];
  } else if (std::regex_match(s, m, aliasStruct)) {
    decls->structTypes.insert(m[2]);
    decls->structFields[m[2]] = decls->tagFields[m[1]];
  } else if (std::regex_match(s, m, callback)) {
    std::string result = Squeeze(std::regex_replace(m[1].str(), std::regex("\\bconst\\b"), ""));
    if (decls->structTypes.count(result))
      decls->callbacks.push_back("QZX_STRUCT_CALLBACK(" + result + ", " + m[2].str() + ")");
  } else if (s.find('{') == std::string::npos && std::regex_match(s, m, function)) {
    std::string result = m[1], name = m[2];
    if (!decls->structTypes.count(result)) return;
    if (SingleFloatingField(decls->structFields[result]))
      Fail(name + " returns " + result +
           ", a structure of one floating-point field, which the Mac returns in ST(0): no adapter is written for that");
    std::string params, args;
    Parameters(name, m[3], &params, &args);
    decls->functions.push_back("QZX_STRUCT_RETURN(" + result + ", " + name + ", " + params + ", " + args + ")");
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) Fail("usage: scan_struct_returns OUTPUT INCLUDE_DIR HEADER...");
  std::string includeDir = std::string(argv[2]) + "/";
  Declarations decls;
  std::vector<std::string> includes;
  for (int i = 3; i < argc; ++i) {
    std::string path = argv[i];
    if (path.compare(0, includeDir.size(), includeDir) != 0) Fail(path + " is not under " + includeDir);
    includes.push_back(path.substr(includeDir.size()));
  }
  // Headers define types that others use: read every file's types before its functions by
  // reading them all twice.
  for (int pass = 0; pass < 2; ++pass) {
    decls.functions.clear();
    decls.callbacks.clear();
    for (int i = 3; i < argc; ++i)
      for (const std::string &statement : Statements(StripPreprocessor(StripComments(ReadFile(argv[i])))))
        ReadStatement(statement, &decls);
  }
  std::ostringstream out;
  out << "// Generated by scan_struct_returns from the stand-in system's headers; do not edit.\n";
  for (const std::string &include : includes) out << "#include <" << include << ">\n";
  for (const std::string &line : decls.functions) out << line << "\n";
  for (const std::string &line : decls.callbacks) out << line << "\n";
  std::string text = out.str(), old;
  std::ifstream existing(argv[1]);
  if (existing) old.assign(std::istreambuf_iterator<char>(existing), std::istreambuf_iterator<char>());
  if (old != text) std::ofstream(argv[1]) << text;
  return 0;
}
