// Defined here, not inline, so that libztg.so exports them. Interfaces have no data: the
// copies copy nothing.
#include "IZTGSessionDescriptor.h"

// These defaults work member by member: a data member added to the interface would at once be
// copied by the copy pair and moved by the move pair.
IZTGSessionDescriptor::IZTGSessionDescriptor() = default;
IZTGSessionDescriptor::IZTGSessionDescriptor(const IZTGSessionDescriptor &) = default;
IZTGSessionDescriptor::IZTGSessionDescriptor(IZTGSessionDescriptor &&) = default;
IZTGSessionDescriptor &IZTGSessionDescriptor::operator=(const IZTGSessionDescriptor &) = default;
IZTGSessionDescriptor &IZTGSessionDescriptor::operator=(IZTGSessionDescriptor &&) = default;
IZTGSessionDescriptor::~IZTGSessionDescriptor() = default;

// Constructing a collection from another takes no elements along at this level; an implementing
// class has to copy what it holds itself.
IZTGSessionDescriptorCollection::IZTGSessionDescriptorCollection() = default;
IZTGSessionDescriptorCollection::IZTGSessionDescriptorCollection(const IZTGSessionDescriptorCollection &) = default;
IZTGSessionDescriptorCollection::IZTGSessionDescriptorCollection(IZTGSessionDescriptorCollection &&) = default;
// By itself this assignment likewise leaves the target's elements as they were.
IZTGSessionDescriptorCollection &
IZTGSessionDescriptorCollection::operator=(const IZTGSessionDescriptorCollection &) = default;
IZTGSessionDescriptorCollection &IZTGSessionDescriptorCollection::operator=(IZTGSessionDescriptorCollection &&) = default;
IZTGSessionDescriptorCollection::~IZTGSessionDescriptorCollection() = default;
