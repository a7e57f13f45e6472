/*
 * The host's Variant type codes, as GetVariantType reports them.
 */
#ifndef QZX_VARIANT_TYPE_CODES_H
#define QZX_VARIANT_TYPE_CODES_H

/* Type codes of the Variants the conversions act on; an array's code is kVariantArray plus
 * its element's code. Any other code converts through the Variant's text. */
enum {
    kVariantNil = 0,
    kVariantInteger = 2,
    kVariantInt64 = 3,
    kVariantSingle = 4,
    kVariantDouble = 5,
    kVariantDate = 7,
    kVariantString = 8,
    kVariantObject = 9,
    kVariantBoolean = 11,
    kVariantColor = 16,
    kVariantArray = 0x1000
};

#endif
