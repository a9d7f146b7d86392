#pragma once

// Raised by the category selector: index 0-25 a category was chosen, 26 "All".
class CatListener
{
public:
    virtual ~CatListener() = default;
    virtual void Action_CatCon (int index) = 0;
};
