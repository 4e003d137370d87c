#pragma once
// The load of one table of the table manager: refresh asks the server for the table's
// rows and returns at once; the answer is applied on the receive thread.
namespace ztg {

class RefreshProvider
{
public:
    virtual void refresh() = 0;

protected:
    ~RefreshProvider() = default;
};

} // namespace ztg
