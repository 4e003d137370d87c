#pragma once
// Makes the one request of a refresh, or none when it cannot be made now.
#include "IZTGRequest.h"
#include "common/Ref.h"

namespace ztg {

class ISingleRequestFactory
{
public:
    virtual ~ISingleRequestFactory() = default;
    virtual Ref<IZTGRequest> createRequest() = 0;
};

} // namespace ztg
