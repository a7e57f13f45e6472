/*
 * Reading and writing the elements of host arrays.
 *
 * Newer hosts (version above 2013.9), and arrays whose record has no element store, are
 * served by the host's own element procedures; otherwise the element store (the third word
 * of the array record) is read or written directly. The rule lives in one place, so every
 * reader and the writer take the same route for the same array.
 */
#ifndef QZX_HOST_ARRAY_ACCESS_H
#define QZX_HOST_ARRAY_ACCESS_H

#include <stdint.h>

#include "REALplugin.h"
#include "host_interface.h"

/* The upper bound of an array of any element type (-1 when empty or nil) is the host's
 * REALGetArrayUBound, declared with the host interface; every element type shares the one
 * array handle, so one reader serves them all. */

/* Element readers. A nil array, or an index outside it on the direct route, writes nothing.
 * Object and string elements come with one reference that the caller gives back. */
void REALGetArrayValue(REALarray a, int32_t index, REALobject *place);
void REALGetArrayValue(REALarray a, int32_t index, REALstring *place);
void REALGetArrayValue(REALarray a, int32_t index, int32_t *place);
void REALGetArrayValue(REALarray a, int32_t index, RBBoolean *place);
void REALGetArrayValue(REALarray a, int32_t index, double *place);
void REALGetArrayValue(REALarray a, int32_t index, float *place);
void REALGetArrayValue(REALarray a, int32_t index, int64_t *place);

/* Readers of plain-value elements during a walk over an array whose upper bound `ubound`
 * the caller has just read, when nothing that runs between the elements can change the
 * array (no host code): the direct route checks the index against `ubound` instead of asking
 * the host again for every element. Otherwise as REALGetArrayValue. */
void ReadPlainArrayElement(REALarray a, int32_t ubound, int32_t index, int32_t *place);
void ReadPlainArrayElement(REALarray a, int32_t ubound, int32_t index, RBBoolean *place);
void ReadPlainArrayElement(REALarray a, int32_t ubound, int32_t index, double *place);
void ReadPlainArrayElement(REALarray a, int32_t ubound, int32_t index, float *place);
void ReadPlainArrayElement(REALarray a, int32_t ubound, int32_t index, int64_t *place);

/* The elements of Boolean array `a` (one byte each) where the direct route reads them, for a
 * walk up to the upper bound the caller has just read, with no host code run on the way;
 * null when the host's procedures must serve the array. */
const RBBoolean *DirectBooleanElements(REALarray a);

/* Stores `value` (nil allowed) at `index` of an object array; the array takes its own
 * reference and the caller keeps its one. A nil array, or an index outside it on the direct
 * route, does nothing. */
void REALSetArrayValue(REALarray a, int32_t index, REALobject value);

#endif
