int hidden;
