#pragma once
// The column model of the table rows: a column (id, type, key flag) and the ordered
// column list that rows, tables and readers hand out.
// Ownership: lists and columns are reference counted; get, find and getKeyColumn return a
// column with a reference for the caller, who releases it. Lists never change after the
// library built them, so any thread may read them.
// Refused calls: get with an index outside 0 to size() - 1 and find of an unknown id
// return null.
#include "IAddRef.h"

/// The kind of a cell, and so what IZTGRow::getCell points to.
enum ZTGTableColumnType
{
    Integer = 0, ///< a signed 32-bit integer
    Double = 1,  ///< a double
    String = 2,  ///< NUL-terminated characters (never null)
    Date = 3,    ///< a double holding an OLE automation date
    Boolean = 4  ///< a one-byte bool
};

class ZTG_API IZTGTableColumn : public IAddRef
{
public:
    IZTGTableColumn(const IZTGTableColumn &);
    IZTGTableColumn(IZTGTableColumn &&);
    IZTGTableColumn &operator=(const IZTGTableColumn &);
    IZTGTableColumn &operator=(IZTGTableColumn &&);
    ~IZTGTableColumn() override;

    /// The column's name; valid while the column lives.
    virtual const char *getID() = 0;
    virtual ZTGTableColumnType getType() = 0;
    /// True for the column that identifies a row.
    virtual bool isKey() = 0;

protected:
    IZTGTableColumn();
};

class ZTG_API IZTGTableColumnCollection : public IAddRef
{
public:
    IZTGTableColumnCollection(const IZTGTableColumnCollection &);
    IZTGTableColumnCollection(IZTGTableColumnCollection &&);
    IZTGTableColumnCollection &operator=(const IZTGTableColumnCollection &);
    IZTGTableColumnCollection &operator=(IZTGTableColumnCollection &&);
    ~IZTGTableColumnCollection() override;

    virtual int size() = 0;
    /// The column at index, with a reference; null outside 0 to size() - 1.
    virtual IZTGTableColumn *get(int index) = 0;
    /// The first column whose id equals id exactly (case matters), with a reference; or null.
    virtual IZTGTableColumn *find(const char *id) = 0;
    /// The key column with a reference, or null when the list has none.
    virtual IZTGTableColumn *getKeyColumn() = 0;

protected:
    IZTGTableColumnCollection();
};
