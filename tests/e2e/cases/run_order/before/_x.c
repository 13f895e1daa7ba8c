int v_x;
