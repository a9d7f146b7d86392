#pragma once

class HdsGrid;

// Raised by HdsGrid on a selection or a context click; the listener reads the grid's action
// code (91 select, 90 cell menu, 88 category-column menu) and selection fields.
class GridListener
{
public:
    virtual ~GridListener() = default;
    virtual void Action_Grid (HdsGrid* grid) = 0;
};
