/*
 * Declares six abstract, reference-counted readers that turn a property answer into a table the
 * host walks by record index and field number. They share no state and no common base beyond
 * IAddRef, so each repeats the same pattern: take size(), loop the index from 0 to size() - 1,
 * call the field getters, then release the reader once its texts are no longer needed. Field
 * numbers are local to a reader: getField10 is a double for offers but text for accounts, so code
 * for one reader can't be carried over to another by number.
 */
#pragma once
// The answers of the property commands, by position: one record per row of the server's
// answer and one getter per column (getField0, getField1, ...), whose meaning the server
// gives. A column the row lacks reads as "" or 0.
// Ownership: texts belong to the reader and stay valid while the caller holds it.
// Refused calls: a record position of -1 or past the end gives null or 0.
// Threads: filled before they are handed out and read-only afterwards: any thread.
#include "IAddRef.h"

// Six columns per record: text in 0 and 1, double in 2 and 3, int in 4 and 5. The return type is
// part of each column's contract, since callers compile against it.
class ZTG_API IZTGGetInterestResponseReader : public IAddRef
{
public:
    // Copy and move are declared publicly, but the pure virtual getters keep the class abstract,
    // so a host can't copy a reader by value through this type. To keep one longer, take a
    // reference with addRef.
    IZTGGetInterestResponseReader(const IZTGGetInterestResponseReader &);
    IZTGGetInterestResponseReader(IZTGGetInterestResponseReader &&);
    IZTGGetInterestResponseReader &operator=(const IZTGGetInterestResponseReader &);
    IZTGGetInterestResponseReader &operator=(IZTGGetInterestResponseReader &&);
    // Virtual, so destroying through an IAddRef pointer reaches the implementing class. Holders
    // end their use with release, not delete, because other references may still be counted.
    ~IZTGGetInterestResponseReader() override;

    // Bounds every index below. With size() 3, the indexes 0, 1 and 2 are records; getField0(3)
    // gives null and getField2(3) gives 0.
    virtual int size() = 0;
    virtual const char *getField0(int index) = 0;
    virtual const char *getField1(int index) = 0;
    // A 0 here is ambiguous: it can be a real value, a column missing from the record or a refused
    // index. Check the index against size() first to rule out the last case.
    virtual double getField2(int index) = 0;
    virtual double getField3(int index) = 0;
    virtual int getField4(int index) = 0;
    virtual int getField5(int index) = 0;

protected:
    // Must be declared because the copy constructor above suppresses the implicit default one.
    // Being protected, it serves implementing classes only.
    IZTGGetInterestResponseReader();
};

// Three text columns, so the result itself separates the cases: null means a refused index, while
// "" means an empty or missing column. Test for null before handing a result to string functions.
class ZTG_API IZTGGetMarketResponseReader : public IAddRef
{
public:
    IZTGGetMarketResponseReader(const IZTGGetMarketResponseReader &);
    IZTGGetMarketResponseReader(IZTGGetMarketResponseReader &&);
    IZTGGetMarketResponseReader &operator=(const IZTGGetMarketResponseReader &);
    IZTGGetMarketResponseReader &operator=(IZTGGetMarketResponseReader &&);
    ~IZTGGetMarketResponseReader() override;

    virtual int size() = 0;
    virtual const char *getField0(int index) = 0;
    virtual const char *getField1(int index) = 0;
    virtual const char *getField2(int index) = 0;

protected:
    IZTGGetMarketResponseReader();
};

// Twelve columns of mixed types: text in 0, 7 and 8, int in 1, 3 and 4, double in the rest.
class ZTG_API IZTGGetOfferPropertiesResponseReader : public IAddRef
{
public:
    IZTGGetOfferPropertiesResponseReader(const IZTGGetOfferPropertiesResponseReader &);
    IZTGGetOfferPropertiesResponseReader(IZTGGetOfferPropertiesResponseReader &&);
    IZTGGetOfferPropertiesResponseReader &operator=(const IZTGGetOfferPropertiesResponseReader &);
    IZTGGetOfferPropertiesResponseReader &operator=(IZTGGetOfferPropertiesResponseReader &&);
    ~IZTGGetOfferPropertiesResponseReader() override;

    virtual int size() = 0;
    virtual const char *getField0(int index) = 0;
    // Sits between text and double columns; storing a neighbouring double getter's result in an
    // int would silently drop the fraction, so match the variable to each getter.
    virtual int getField1(int index) = 0;
    virtual double getField2(int index) = 0;
    virtual int getField3(int index) = 0;
    virtual int getField4(int index) = 0;
    virtual double getField5(int index) = 0;
    virtual double getField6(int index) = 0;
    virtual const char *getField7(int index) = 0;
    virtual const char *getField8(int index) = 0;
    virtual double getField9(int index) = 0;
    virtual double getField10(int index) = 0;
    virtual double getField11(int index) = 0;

protected:
    IZTGGetOfferPropertiesResponseReader();
};

// Twenty-one columns, mostly text, with int in 1 and 8 and double in 3, 4, 9, 14, 17 and 18.
class ZTG_API IZTGGetAccountPropertiesResponseReader : public IAddRef
{
public:
    IZTGGetAccountPropertiesResponseReader(const IZTGGetAccountPropertiesResponseReader &);
    IZTGGetAccountPropertiesResponseReader(IZTGGetAccountPropertiesResponseReader &&);
    IZTGGetAccountPropertiesResponseReader &operator=(const IZTGGetAccountPropertiesResponseReader &);
    IZTGGetAccountPropertiesResponseReader &operator=(IZTGGetAccountPropertiesResponseReader &&);
    ~IZTGGetAccountPropertiesResponseReader() override;

    virtual int size() = 0;
    virtual const char *getField0(int index) = 0;
    virtual int getField1(int index) = 0;
    virtual const char *getField2(int index) = 0;
    virtual double getField3(int index) = 0;
    virtual double getField4(int index) = 0;
    virtual const char *getField5(int index) = 0;
    virtual const char *getField6(int index) = 0;
    virtual const char *getField7(int index) = 0;
    virtual int getField8(int index) = 0;
    virtual double getField9(int index) = 0;
    /// Fields 10 and 11 give "Y" for "YES" and "N" for "NO".
    virtual const char *getField10(int index) = 0;
    // Compare with "Y" or "N", not with the server's words: a column sent as "YES" reads here as
    // "Y". Compare characters rather than pointers, and allow for "" when the column is missing.
    virtual const char *getField11(int index) = 0;
    virtual const char *getField12(int index) = 0;
    virtual const char *getField13(int index) = 0;
    virtual double getField14(int index) = 0;
    virtual const char *getField15(int index) = 0;
    virtual const char *getField16(int index) = 0;
    virtual double getField17(int index) = 0;
    virtual double getField18(int index) = 0;
    virtual const char *getField19(int index) = 0;
    virtual const char *getField20(int index) = 0;

protected:
    IZTGGetAccountPropertiesResponseReader();
};

// Forty-one columns, all text except 11.
class ZTG_API IZTGGetUserPropertiesResponseReader : public IAddRef
{
public:
    IZTGGetUserPropertiesResponseReader(const IZTGGetUserPropertiesResponseReader &);
    IZTGGetUserPropertiesResponseReader(IZTGGetUserPropertiesResponseReader &&);
    IZTGGetUserPropertiesResponseReader &operator=(const IZTGGetUserPropertiesResponseReader &);
    IZTGGetUserPropertiesResponseReader &operator=(IZTGGetUserPropertiesResponseReader &&);
    ~IZTGGetUserPropertiesResponseReader() override;

    virtual int size() = 0;
    virtual const char *getField0(int index) = 0;
    virtual const char *getField1(int index) = 0;
    virtual const char *getField2(int index) = 0;
    virtual const char *getField3(int index) = 0;
    virtual const char *getField4(int index) = 0;
    virtual const char *getField5(int index) = 0;
    virtual const char *getField6(int index) = 0;
    virtual const char *getField7(int index) = 0;
    virtual const char *getField8(int index) = 0;
    virtual const char *getField9(int index) = 0;
    virtual const char *getField10(int index) = 0;
    // The one numeric column of this reader. A loop or table of getters that treats the columns
    // uniformly as text needs a separate case for it, and a missing value shows as 0 rather than
    // "".
    virtual double getField11(int index) = 0;
    virtual const char *getField12(int index) = 0;
    virtual const char *getField13(int index) = 0;
    virtual const char *getField14(int index) = 0;
    virtual const char *getField15(int index) = 0;
    virtual const char *getField16(int index) = 0;
    virtual const char *getField17(int index) = 0;
    virtual const char *getField18(int index) = 0;
    virtual const char *getField19(int index) = 0;
    virtual const char *getField20(int index) = 0;
    virtual const char *getField21(int index) = 0;
    virtual const char *getField22(int index) = 0;
    virtual const char *getField23(int index) = 0;
    virtual const char *getField24(int index) = 0;
    virtual const char *getField25(int index) = 0;
    virtual const char *getField26(int index) = 0;
    virtual const char *getField27(int index) = 0;
    virtual const char *getField28(int index) = 0;
    virtual const char *getField29(int index) = 0;
    virtual const char *getField30(int index) = 0;
    virtual const char *getField31(int index) = 0;
    virtual const char *getField32(int index) = 0;
    virtual const char *getField33(int index) = 0;
    virtual const char *getField34(int index) = 0;
    virtual const char *getField35(int index) = 0;
    virtual const char *getField36(int index) = 0;
    virtual const char *getField37(int index) = 0;
    virtual const char *getField38(int index) = 0;
    virtual const char *getField39(int index) = 0;
    // Last column. These getters are virtual, so inserting, removing or reordering one can shift
    // the virtual table slots of those after it, and hosts built against the earlier header would
    // call the wrong getter until rebuilt.
    virtual const char *getField40(int index) = 0;

protected:
    IZTGGetUserPropertiesResponseReader();
};

// Twelve columns: int in 1, 3, 4, 9 and 11, text in the rest, and no double.
class ZTG_API IZTGGetTradingPropertiesResponseReader : public IAddRef
{
public:
    IZTGGetTradingPropertiesResponseReader(const IZTGGetTradingPropertiesResponseReader &);
    IZTGGetTradingPropertiesResponseReader(IZTGGetTradingPropertiesResponseReader &&);
    IZTGGetTradingPropertiesResponseReader &operator=(const IZTGGetTradingPropertiesResponseReader &);
    IZTGGetTradingPropertiesResponseReader &operator=(IZTGGetTradingPropertiesResponseReader &&);
    ~IZTGGetTradingPropertiesResponseReader() override;

    virtual int size() = 0;
    virtual const char *getField0(int index) = 0;
    virtual int getField1(int index) = 0;
    virtual const char *getField2(int index) = 0;
    virtual int getField3(int index) = 0;
    virtual int getField4(int index) = 0;
    virtual const char *getField5(int index) = 0;
    virtual const char *getField6(int index) = 0;
    virtual const char *getField7(int index) = 0;
    virtual const char *getField8(int index) = 0;
    virtual int getField9(int index) = 0;
    virtual const char *getField10(int index) = 0;
    virtual int getField11(int index) = 0;

protected:
    IZTGGetTradingPropertiesResponseReader();
};
