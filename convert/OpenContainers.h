/*
 * The containers (CF or host arrays and dictionaries) that a conversion, in either direction,
 * is inside around the present call, innermost last.
 *
 * Each container enters before its elements are converted and leaves afterwards. Entering
 * fails past kConversionDepthLimit levels and for a container that is already open (one that
 * contains itself, at any distance); the container then converts as nil or NULL, so the
 * recursion of any value ends and its work stays bounded (a dictionary holding itself under
 * two keys would otherwise take 2^256 steps). Both tests take constant time, whatever the
 * depth.
 *
 * Conversions run on the host's thread only, so one process-wide stack serves them; it is
 * empty between calls.
 */
#ifndef QZX_OPEN_CONTAINERS_H
#define QZX_OPEN_CONTAINERS_H

/* Opens `container`; false (nothing opened) when it must convert as nil or NULL. */
bool EnterOpenContainer(const void *container);
/* Closes the container that the last successful EnterOpenContainer opened; nothing when none
 * is open. */
void LeaveOpenContainer(void);

#endif
