// Host values as text, so a case can state a whole converted value in one line:
// nil, Integer 5, Int64 5, Double 1.5, Boolean True, String "x", [a, b] for arrays,
// {k: v, ...} for Dictionaries (entries sorted by their text), Date(2001-01-01 00:00:30),
// File(/path), or the class name of any other object.
#ifndef HOST_RENDER_H
#define HOST_RENDER_H

#include <string>

#include "host.h"

std::string Render(const qzx_host::Value &value);
// Counts the arrays or Dictionaries nested through element 0 / key `key`, from `value` on.
int NestingDepth(const qzx_host::Value &value, const qzx_host::Value &key);

#endif
