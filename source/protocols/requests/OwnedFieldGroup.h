#pragma once
// Owning handles for what IMessageFactory makes: the handle frees its group or list with
// ConnectionManagerEx::freeObject when it goes out of scope, so a message under
// construction is freed on every path, exceptions included. release() hands it over.
#include "transport/ConnectionManagerEx.h"
#include "transport/IFieldGroup.h"
#include "transport/IFieldGroupList.h"

#include <memory>

namespace ztg {

struct FieldGroupFreer
{
    void operator()(transport::IFieldGroup *group) const { transport::ConnectionManagerEx::freeObject(group); }
    void operator()(transport::IFieldGroupList *list) const { transport::ConnectionManagerEx::freeObject(list); }
};

using OwnedFieldGroup = std::unique_ptr<transport::IFieldGroup, FieldGroupFreer>;
using OwnedFieldGroupList = std::unique_ptr<transport::IFieldGroupList, FieldGroupFreer>;

} // namespace ztg
