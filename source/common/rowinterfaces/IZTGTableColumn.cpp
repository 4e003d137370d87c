// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGTableColumn.h"

// Being user-provided, these run as real calls into the library, so removing one that a derived
// class uses breaks the link.
IZTGTableColumn::IZTGTableColumn() = default;
IZTGTableColumn::IZTGTableColumn(const IZTGTableColumn &) = default;
IZTGTableColumn::IZTGTableColumn(IZTGTableColumn &&) = default;
IZTGTableColumn &IZTGTableColumn::operator=(const IZTGTableColumn &) = default;
IZTGTableColumn &IZTGTableColumn::operator=(IZTGTableColumn &&) = default;
IZTGTableColumn::~IZTGTableColumn() = default;

// The copy members handle the interface part only: a class that implements the collection must
// copy its columns, and any references on them, itself.
IZTGTableColumnCollection::IZTGTableColumnCollection() = default;
IZTGTableColumnCollection::IZTGTableColumnCollection(const IZTGTableColumnCollection &) = default;
IZTGTableColumnCollection::IZTGTableColumnCollection(IZTGTableColumnCollection &&) = default;
IZTGTableColumnCollection &IZTGTableColumnCollection::operator=(const IZTGTableColumnCollection &) = default;
IZTGTableColumnCollection &IZTGTableColumnCollection::operator=(IZTGTableColumnCollection &&) = default;
IZTGTableColumnCollection::~IZTGTableColumnCollection() = default;
